#include "core/config/data_type.h"

#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

const std::array k_names{
    std::pair{DataType::Course, u"Course"_s},     std::pair{DataType::Department, u"Department"_s},
    std::pair{DataType::Semester, u"Semester"_s}, std::pair{DataType::Subject, u"Subject"_s},
    std::pair{DataType::Chapter, u"Chapter"_s},   std::pair{DataType::Note, u"Note"_s},
    std::pair{DataType::MCQ, u"MCQ"_s},           std::pair{DataType::Live, u"Live"_s},
    std::pair{DataType::Banner, u"Banner"_s},     std::pair{DataType::Notification, u"Notification"_s},
};

} // namespace

const QList<DataType> &allDataTypeValues()
{
    static const QList<DataType> values = [] {
        QList<DataType> list;
        for (const auto &[value, name] : k_names)
            list.append(value);
        return list;
    }();
    return values;
}

QString nameOf(DataType value)
{
    for (const auto &[candidate, name] : k_names) {
        if (candidate == value)
            return name;
    }
    return {};
}

std::optional<DataType> dataTypeFromName(const QString &name)
{
    for (const auto &[value, candidate] : k_names) {
        if (candidate == name)
            return value;
    }
    return std::nullopt;
}
