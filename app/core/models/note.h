#pragma once

#include "core/services/api_rest_model.h"

#include <QString>

#include <optional>

// A PDF document of a chapter; with isMcq set, a question paper.
class Note : public ApiRestModel<Note>
{
public:
    // Members to replace in a copy; the unset ones are kept.
    struct Changes
    {
        std::optional<QString> id{};
        std::optional<QString> pdfLink{};
        std::optional<QString> chapterId{};
        std::optional<QString> subjectId{};
        std::optional<QString> description{};
        std::optional<QString> semesterId{};
        std::optional<bool> share{};
        std::optional<bool> isMcq{};
    };

    Note() = default;

    QString endpoint() const { return QStringLiteral("notes"); }
    QString id() const { return m_id; }
    const QString &pdfLink() const { return m_pdfLink; }
    const QString &chapterId() const { return m_chapterId; }
    const QString &subjectId() const { return m_subjectId; }
    // The note's title as shown.
    const QString &description() const { return m_description; }
    const QString &semesterId() const { return m_semesterId; }
    // Users may share the PDF.
    bool share() const { return m_share; }
    bool isMcq() const { return m_isMcq; }

    Json toJson() const;
    static Note fromJson(JsonView json);
    Note copyWith(const Changes &changes) const;

    friend bool operator==(const Note &a, const Note &b) { return a.m_id == b.m_id; }

private:
    QString m_id;
    QString m_pdfLink;
    QString m_chapterId;
    QString m_subjectId;
    QString m_description;
    QString m_semesterId;
    bool m_share = false;
    bool m_isMcq = false;
};
