/*
 * Converts a mock-test question to and from service JSON, where the options and correct positions
 * travel as comma-separated texts instead of arrays. copyWith copies the question and replaces
 * only the members set in Changes.
 */
#include "core/models/quiz_question.h"

using namespace jsonread;

Json QuizQuestion::toJson() const
{
    Json json = Json::object();
    json["id"] = toStd(m_id);
    json["test_id"] = toStd(m_testId);
    json["question"] = toStd(m_question);
    // Joined with "," and no escaping: {"a", "b"} becomes "a,b", and an option containing a comma
    // would split in two on the next read.
    json["options"] = toStd(m_options.join(u','));
    json["correct_index"] = toStd(jsonwrite::joinIntegers(m_correctIndex));
    json["image_url"] = jsonwrite::nullableText(m_imageUrl);
    return json;
}

QuizQuestion QuizQuestion::fromJson(JsonView json)
{
    QuizQuestion q;
    q.m_id = text(json, "id");
    q.m_testId = text(json, "test_id");
    q.m_question = text(json, "question");
    q.m_options = commaSeparated(json, "options");
    q.m_correctIndex = commaSeparatedIntegers(json, "correct_index");
    q.m_imageUrl = optionalText(json, "image_url");
    return q;
}

QuizQuestion QuizQuestion::copyWith(const Changes &changes) const
{
    QuizQuestion q = *this;
    q.m_id = changes.id.value_or(m_id);
    q.m_testId = changes.testId.value_or(m_testId);
    q.m_question = changes.question.value_or(m_question);
    q.m_options = changes.options.value_or(m_options);
    q.m_correctIndex = changes.correctIndex.value_or(m_correctIndex);
    // An unset imageUrl keeps the old one, so copyWith cannot remove an image once set.
    q.m_imageUrl = changes.imageUrl ? changes.imageUrl : m_imageUrl;
    return q;
}
