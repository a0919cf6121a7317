/*
 * Declares a department record served from the "departments" endpoint, with five text members, a
 * Changes struct whose set members replace the matching ones in copyWith's copy, and JSON
 * conversion defined in the matching source. Equality compares only the id, so two departments
 * with the same id but different names compare equal.
 */
#pragma once

#include "core/services/api_rest_model.h"

#include <QString>

#include <optional>

// A department of a course; it has semesters.
class Department : public ApiRestModel<Department>
{
public:
    // Members to replace in a copy; the unset ones are kept.
    struct Changes
    {
        std::optional<QString> id{};
        // The owning course's id, read from and written as "course_id".
        std::optional<QString> courseId{};
        std::optional<QString> name{};
        std::optional<QString> description{};
        std::optional<QString> image{};
    };

    Department() = default;

    QString endpoint() const { return QStringLiteral("departments"); }
    QString id() const { return m_id; }
    const QString &courseId() const { return m_courseId; }
    const QString &name() const { return m_name; }
    const QString &description() const { return m_description; }
    const QString &image() const { return m_image; }

    Json toJson() const;
    static Department fromJson(JsonView json);
    Department copyWith(const Changes &changes) const;

    friend bool operator==(const Department &a, const Department &b) { return a.m_id == b.m_id; }

private:
    QString m_id;
    QString m_courseId;
    QString m_name;
    QString m_description;
    QString m_image;
};
