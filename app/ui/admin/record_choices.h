#pragma once

// Records offered in a selection box, labelled by name, with an optional last
// entry that stands for "none of them" (such as "All Course"). The box's
// entries carry the record's position; the "none" entry carries -1.

#include "ui/widgets/select_box.h"

#include <QList>
#include <QSignalBlocker>

#include <optional>

template<typename Record>
class RecordChoices
{
public:
    explicit RecordChoices(SelectBox *box) : m_box(box) {}

    // Offers the records; the box shows its hint again.
    void set(QList<Record> records, const QString &noneLabel = {})
    {
        const QSignalBlocker quiet(m_box);
        m_records = std::move(records);
        m_box->clear();
        for (qsizetype i = 0; i < m_records.size(); ++i)
            m_box->addItem(m_records.at(i).name(), int(i));
        if (!noneLabel.isEmpty())
            m_box->addItem(noneLabel, -1);
        m_box->setCurrentIndex(-1);
    }

    // The record of the box's entry at index; absent for the "none" entry.
    std::optional<Record> at(int index) const
    {
        const int position = index < 0 ? -1 : m_box->itemData(index).toInt();
        if (position < 0 || position >= m_records.size())
            return std::nullopt;
        return m_records.at(position);
    }

    // Shows the record with this id as chosen, or the hint when there is none.
    void show(const QString &id)
    {
        const QSignalBlocker quiet(m_box);
        for (qsizetype i = 0; i < m_records.size(); ++i)
            if (!id.isEmpty() && m_records.at(i).id() == id) {
                m_box->setCurrentIndex(m_box->findData(int(i)));
                return;
            }
        m_box->setCurrentIndex(-1);
    }

    const QList<Record> &records() const { return m_records; }

private:
    SelectBox *m_box;
    QList<Record> m_records;
};
