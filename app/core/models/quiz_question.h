#pragma once

#include "core/services/api_rest_model.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One question of a mock test. The service stores the options and the correct
// positions as comma-separated texts, so an option cannot contain a ",".
class QuizQuestion : public ApiRestModel<QuizQuestion>
{
public:
    // Members to replace in a copy; the unset ones are kept.
    struct Changes
    {
        std::optional<QString> id{};
        std::optional<QString> testId{};
        std::optional<QString> question{};
        std::optional<QStringList> options{};
        std::optional<QList<int>> correctIndex{};
        std::optional<QString> imageUrl{};
    };

    QuizQuestion() = default;

    QString endpoint() const { return QStringLiteral("quiz_questions"); }
    QString id() const { return m_id; }
    const QString &testId() const { return m_testId; }
    const QString &question() const { return m_question; }
    const QStringList &options() const { return m_options; }
    // Positions (from 0) of the correct options; more than one may be given.
    const QList<int> &correctIndex() const { return m_correctIndex; }
    const std::optional<QString> &imageUrl() const { return m_imageUrl; }

    Json toJson() const;
    // A piece of "correct_index" that is not an integer fails the decode; an
    // empty text gives no options or positions.
    static QuizQuestion fromJson(JsonView json);
    QuizQuestion copyWith(const Changes &changes) const;

    friend bool operator==(const QuizQuestion &a, const QuizQuestion &b) { return a.m_id == b.m_id; }

private:
    QString m_id;
    QString m_testId;
    QString m_question;
    QStringList m_options;
    QList<int> m_correctIndex;
    std::optional<QString> m_imageUrl;
};
