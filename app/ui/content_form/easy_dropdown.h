#pragma once

// A selection field over any list of items: a drop-down whose entries are the
// items in order, labelled by the caller, showing the chosen one or the hint.
// With no items it is hidden and takes no space at all.
//
//   dropdown->setItems<int>(months, selected, u"Subscription Month"_s,
//                           [](const int &m) { return QString::number(m) + u" Months"_s; },
//                           [this](const int &m) { m_months = m; });

#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class SelectBox;

class EasyDropdown : public QWidget
{
    Q_OBJECT
public:
    explicit EasyDropdown(QWidget *parent = nullptr);

    template<typename T>
    void setItems(QList<T> items, std::optional<T> selected, const QString &hint,
                  std::function<QString(const T &)> label, std::function<void(const T &)> onChanged)
    {
        QStringList labels;
        int selectedIndex = -1;
        for (qsizetype i = 0; i < items.size(); ++i) {
            labels.append(label(items[i]));
            if (selected && selectedIndex < 0 && items[i] == *selected)
                selectedIndex = static_cast<int>(i);
        }
        setEntries(labels, selectedIndex, hint,
                   [items = std::move(items), onChanged = std::move(onChanged)](int index) {
                       if (onChanged && index >= 0 && index < items.size())
                           onChanged(items[index]);
                   });
    }

    SelectBox *box() const { return m_box; }

private:
    void setEntries(const QStringList &labels, int selected, const QString &hint,
                    std::function<void(int)> onChosen);

    SelectBox *m_box;
    std::function<void(int)> m_onChosen;
};
