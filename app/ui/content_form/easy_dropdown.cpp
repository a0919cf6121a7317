/*
 * Wraps a SelectBox in a margin-free column and passes each user choice, as an index, to the
 * callback that setEntries stores. The header's setItems turns that index back into an item.
 */
#include "ui/content_form/easy_dropdown.h"

#include "ui/widgets/select_box.h"

#include <QSignalBlocker>
#include <QVBoxLayout>

EasyDropdown::EasyDropdown(QWidget *parent) : QWidget(parent), m_box(new SelectBox)
{
    setObjectName(QStringLiteral("EasyDropdown"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_box);
    // activated fires only for a choice the user makes, not for setCurrentIndex, so the callback
    // never hears a programmatic selection.
    connect(m_box, &QComboBox::activated, this, [this](int index) {
        if (m_onChosen)
            m_onChosen(index);
    });
    setVisible(false);
}

void EasyDropdown::setEntries(const QStringList &labels, int selected, const QString &hint,
                              std::function<void(int)> onChosen)
{
    m_onChosen = std::move(onChosen);
    {
        // No signals fire while the box is cleared, refilled and preselected. A selected index of
        // -1 leaves the hint showing.
        const QSignalBlocker quiet(m_box);
        m_box->clear();
        m_box->addItems(labels);
        m_box->setPlaceholderText(hint);
        m_box->setAccessibleName(hint);
        m_box->setCurrentIndex(selected);
    }
    // A hidden widget takes no room in its layout.
    setVisible(!labels.isEmpty());
}
