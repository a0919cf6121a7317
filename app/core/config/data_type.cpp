/*
 * Maps each DataType to its name through one table that is built on first use. The value list and
 * both lookups are derived from that table by linear search. The table's order is the order
 * allDataTypeValues returns, and its names are what nameOf and dataTypeFromName match exactly,
 * case included.
 */
#include "core/config/data_type.h"

#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Made on first use: routes registered during static initialisation name
// their kinds before a global table in this file would be constructed.
const auto &names()
{
    static const std::array table{
        std::pair{DataType::Course, u"Course"_s},     std::pair{DataType::Department, u"Department"_s},
        std::pair{DataType::Semester, u"Semester"_s}, std::pair{DataType::Subject, u"Subject"_s},
        std::pair{DataType::Chapter, u"Chapter"_s},   std::pair{DataType::Note, u"Note"_s},
        std::pair{DataType::MCQ, u"MCQ"_s},           std::pair{DataType::Live, u"Live"_s},
        std::pair{DataType::Banner, u"Banner"_s},     std::pair{DataType::Notification, u"Notification"_s},
    };
    return table;
}

} // namespace

const QList<DataType> &allDataTypeValues()
{
    // Filled from the table on the first call; every later call returns the same list by
    // reference.
    static const QList<DataType> values = [] {
        QList<DataType> list;
        for (const auto &[value, name] : names())
            list.append(value);
        return list;
    }();
    return values;
}

QString nameOf(DataType value)
{
    for (const auto &[candidate, name] : names()) {
        if (candidate == value)
            return name;
    }
    // Only a value missing from the table reaches this.
    return {};
}

std::optional<DataType> dataTypeFromName(const QString &name)
{
    for (const auto &[value, candidate] : names()) {
        if (candidate == name)
            return value;
    }
    // A different case, such as "note", finds nothing.
    return std::nullopt;
}
