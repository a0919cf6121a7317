/*
 * Decodes the content form's route parameters into a ContentFormInputs. fromRoute requires a known
 * "type" string, then fills each optional record slot through read, which prefers the parameter
 * under the record's own key and falls back to the edited "record" only for the slot that matches
 * the type. editedId then takes the id from that matching slot.
 */
#include "ui/content_form/content_form_inputs.h"

#include "core/log.h"

#include <exception>

using namespace Qt::StringLiterals;

namespace {

template<typename Record>
std::optional<Record> given(const Json &json, const QString &what)
{
    // A non-object value counts as not given, and no warning is logged.
    if (!json.is_object())
        return std::nullopt;
    // A decode that throws is logged and also counts as not given.
    try {
        return Record::fromJson(json);
    } catch (const std::exception &error) {
        Log::warning(u"The content form was given an unreadable "_s + what + u": "_s
                     + QString::fromUtf8(error.what()));
        return std::nullopt;
    }
}

template<typename Record>
void read(std::optional<Record> &target, const Json &params, const char *key, const Json *record)
{
    // The record under its own name wins over the edited "record".
    if (const Json *json = jsonread::member(params, key))
        target = given<Record>(*json, QString::fromLatin1(key));
    // A named value that fails to decode also falls back to the record.
    if (!target && record)
        target = given<Record>(*record, QString::fromLatin1(key));
}

} // namespace

Result<ContentFormInputs> ContentFormInputs::fromRoute(const Route &route)
{
    const Json &params = route.params();
    const Json *typeJson = jsonread::member(params, "type");
    const std::optional<DataType> type = typeJson && typeJson->is_string()
        ? dataTypeFromName(QString::fromStdString(typeJson->get<std::string>()))
        : std::nullopt;
    if (!type)
        return Result<ContentFormInputs>::failure(u"The content form needs the kind of record to make."_s);

    ContentFormInputs inputs;
    inputs.type = *type;
    const Json *record = jsonread::member(params, "record");
    // A "record" that is not an object is ignored entirely.
    if (record && !record->is_object())
        record = nullptr;
    // E.g. for type Semester the record can fill only the semester slot; course and department
    // must come under their own keys.
    auto recordFor = [&](DataType kind) { return inputs.type == kind ? record : nullptr; };
    read(inputs.course, params, "course", recordFor(DataType::Course));
    read(inputs.department, params, "department", recordFor(DataType::Department));
    read(inputs.semester, params, "semester", recordFor(DataType::Semester));
    read(inputs.subject, params, "subject", recordFor(DataType::Subject));
    read(inputs.chapter, params, "chapter", recordFor(DataType::Chapter));
    // Notes and MCQs share the note slot.
    const bool isNote = inputs.type == DataType::Note || inputs.type == DataType::MCQ;
    read(inputs.note, params, "note", isNote ? record : nullptr);
    read(inputs.liveClass, params, "live_class", recordFor(DataType::Live));
    return inputs;
}

QString ContentFormInputs::editedId() const
{
    // Only the slot of the form's own type counts: editing a Semester with only a department given
    // yields an empty id, so a new semester is made.
    switch (type) {
    case DataType::Course:
        return course ? course->id() : QString();
    case DataType::Department:
        return department ? department->id() : QString();
    case DataType::Semester:
        return semester ? semester->id() : QString();
    case DataType::Subject:
        return subject ? subject->id() : QString();
    case DataType::Chapter:
        return chapter ? chapter->id() : QString();
    case DataType::Note:
    case DataType::MCQ:
        return note ? note->id() : QString();
    case DataType::Live:
        return liveClass ? liveClass->id() : QString();
    case DataType::Banner:
    case DataType::Notification:
        break;
    }
    // Banners and announcements are never edited: each save makes a new one.
    return {};
}
