#pragma once

#include "core/services/api_rest_model.h"

#include <QString>

#include <optional>

// The root of the catalogue: a course has departments.
class Course : public ApiRestModel<Course>
{
public:
    // Members to replace in a copy; the unset ones are kept. A new record is
    // built as Course{}.copyWith({.id = ..., .name = ...}).
    struct Changes
    {
        std::optional<QString> id{};
        std::optional<QString> name{};
        std::optional<QString> description{};
        std::optional<QString> image{};
    };

    Course() = default;

    QString endpoint() const { return QStringLiteral("courses"); }
    QString id() const { return m_id; }
    const QString &name() const { return m_name; }
    const QString &description() const { return m_description; }
    const QString &image() const { return m_image; }

    Json toJson() const;
    static Course fromJson(JsonView json);
    Course copyWith(const Changes &changes) const;

    friend bool operator==(const Course &a, const Course &b) { return a.m_id == b.m_id; }

private:
    QString m_id;
    QString m_name;
    QString m_description;
    QString m_image;
};
