#pragma once

#include "core/models/chapter.h"
#include "core/models/note.h"
#include "core/services/api_rest_model.h"

#include <QList>
#include <QString>

#include <optional>

// A subject of a semester; it has chapters.
class Subject : public ApiRestModel<Subject>
{
public:
    // Members to replace in a copy; the unset ones are kept, the joined lists
    // are not.
    struct Changes
    {
        std::optional<QString> id{};
        std::optional<QString> name{};
        std::optional<QString> image{};
        std::optional<QString> description{};
        std::optional<QString> semesterId{};
    };

    Subject() = default;

    QString endpoint() const { return QStringLiteral("subjects"); }
    QString id() const { return m_id; }
    const QString &name() const { return m_name; }
    const QString &image() const { return m_image; }
    const QString &description() const { return m_description; }
    const QString &semesterId() const { return m_semesterId; }
    // Joined by list queries; never sent back.
    const QList<Chapter> &chapters() const { return m_chapters; }
    const QList<Note> &notes() const { return m_notes; }

    Json toJson() const;
    // "id" is required.
    static Subject fromJson(JsonView json);
    Subject copyWith(const Changes &changes) const;

    friend bool operator==(const Subject &a, const Subject &b) { return a.m_id == b.m_id; }

private:
    QString m_id;
    QString m_name;
    QString m_image;
    QString m_description;
    QString m_semesterId;
    QList<Chapter> m_chapters;
    QList<Note> m_notes;
};
