/*
 * Converts one user's test attempt to and from JSON. The answers map is stored as JSON text inside
 * a string member rather than as a nested object: answersToText dumps it, and toJson stores that
 * string. answersFromJson parses the embedded text back and drops each entry that does not fit int
 * keys and int lists. fromJson fills a missing start or end time with the current local time text.
 */
#include "core/models/my_mock_test.h"

#include "core/models/local_date_time.h"

#include <limits>

using namespace jsonread;

QString MyMockTest::answersToText(const Answers &answers)
{
    Json object = Json::object();
    // Json is ordered_json, so the keys keep the QMap's ascending numeric order: questions 0, 3
    // and 10 dump as "0","3","10", not "0","10","3".
    for (auto it = answers.cbegin(); it != answers.cend(); ++it) {
        Json positions = Json::array();
        for (const int position : it.value())
            positions.push_back(position);
        // The key is decimal text because JSON object keys are strings.
        object[std::to_string(it.key())] = std::move(positions);
    }
    return toQString(object.dump());
}

MyMockTest::Answers MyMockTest::answersFromJson(JsonView json, std::string_view key)
{
    Answers answers;
    const std::optional<Json> parsed = embeddedJson(json, key);
    if (!parsed || !parsed->is_object())
        return answers;
    for (const auto &[name, value] : parsed->items()) {
        bool ok = false;
        // The key is trimmed before conversion, so " 3" reads as 3, while "3a" fails toInt and its
        // entry is skipped.
        const int question = toQString(name).trimmed().toInt(&ok);
        if (!ok || !value.is_array())
            continue;
        QList<int> positions;
        for (const Json &element : value) {
            // Real numbers such as 1.0 are not integers and are skipped, as are strings and nested
            // lists.
            if (!element.is_number_integer())
                continue;
            // Each integer is range-checked before get<int> narrows it, once for unsigned storage
            // and once for signed. For example, 3000000000 is unsigned and above INT_MAX, so it is
            // dropped, and -3000000000 is below INT_MIN.
            if (element.is_number_unsigned()) {
                if (element.get<quint64>() > quint64(std::numeric_limits<int>::max()))
                    continue;
            } else {
                const qint64 v = element.get<qint64>();
                if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
                    continue;
            }
            positions.append(element.get<int>());
        }
        // A list whose elements were all dropped is still inserted, with no positions. Keys that
        // trim to the same number, such as "3" and " 3", overwrite each other, and the later one
        // wins.
        answers.insert(question, positions);
    }
    return answers;
}

Json MyMockTest::toJson() const
{
    Json json = Json::object();
    json["id"] = toStd(m_id);
    json["test_id"] = toStd(m_testId);
    json["user_id"] = toStd(m_userId);
    json["status"] = toStd(m_status);
    json["start_time"] = toStd(m_startTime);
    json["end_time"] = toStd(m_endTime);
    json["tr_id"] = toStd(m_trId);
    json["result"] = toStd(m_result);
    // Stored as a string, not as an object, which is the form answersFromJson reads back through
    // embeddedJson.
    json["answers"] = toStd(answersToText(m_answers));
    return json;
}

MyMockTest MyMockTest::fromJson(JsonView json)
{
    MyMockTest t;
    t.m_id = text(json, "id");
    t.m_testId = text(json, "test_id");
    t.m_userId = text(json, "user_id");
    t.m_status = text(json, "status");
    const std::optional<QString> start = optionalText(json, "start_time");
    const std::optional<QString> end = optionalText(json, "end_time");
    // One shared now text fills whichever time is absent, so a record missing both gets a span of
    // zero, not two slightly different instants.
    if (!start || !end) {
        const QString now = LocalDateTime::nowText();
        t.m_startTime = start.value_or(now);
        t.m_endTime = end.value_or(now);
    } else {
        t.m_startTime = *start;
        t.m_endTime = *end;
    }
    t.m_trId = text(json, "tr_id");
    t.m_result = text(json, "result");
    t.m_answers = answersFromJson(json, "answers");
    return t;
}

MyMockTest MyMockTest::copyWith(const Changes &changes) const
{
    MyMockTest t = *this;
    t.m_id = changes.id.value_or(m_id);
    t.m_testId = changes.testId.value_or(m_testId);
    t.m_userId = changes.userId.value_or(m_userId);
    t.m_status = changes.status.value_or(m_status);
    t.m_startTime = changes.startTime.value_or(m_startTime);
    t.m_endTime = changes.endTime.value_or(m_endTime);
    t.m_trId = changes.trId.value_or(m_trId);
    t.m_result = changes.result.value_or(m_result);
    t.m_answers = changes.answers.value_or(m_answers);
    return t;
}
