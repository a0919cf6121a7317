#pragma once

#include "core/models/note.h"
#include "core/services/api_rest_model.h"

#include <QList>
#include <QString>

#include <optional>

// A chapter of a subject, with its recorded class; it has notes.
class Chapter : public ApiRestModel<Chapter>
{
public:
    // Members to replace in a copy; the unset ones are kept, the joined notes
    // are not.
    struct Changes
    {
        std::optional<QString> id{};
        std::optional<QString> name{};
        std::optional<QString> description{};
        std::optional<QString> image{};
        std::optional<QString> subjectId{};
        std::optional<QString> semesterId{};
        std::optional<QString> videoLink{};
        std::optional<bool> isFree{};
    };

    Chapter() = default;

    QString endpoint() const { return QStringLiteral("chapters"); }
    QString id() const { return m_id; }
    const QString &name() const { return m_name; }
    const QString &description() const { return m_description; }
    const QString &image() const { return m_image; }
    const QString &subjectId() const { return m_subjectId; }
    const QString &semesterId() const { return m_semesterId; }
    // Address of the chapter's recorded class.
    const QString &videoLink() const { return m_videoLink; }
    // Open to users without a subscription.
    bool isFree() const { return m_isFree; }
    // Joined by list queries; never sent back.
    const QList<Note> &notes() const { return m_notes; }

    Json toJson() const;
    static Chapter fromJson(JsonView json);
    Chapter copyWith(const Changes &changes) const;

    friend bool operator==(const Chapter &a, const Chapter &b) { return a.m_id == b.m_id; }

private:
    QString m_id;
    QString m_name;
    QString m_description;
    QString m_image;
    QString m_subjectId;
    QString m_semesterId;
    QString m_videoLink;
    bool m_isFree = true;
    QList<Note> m_notes;
};
