/*
 * Static helpers that turn the content form's inputs and values into a record and save it.
 * CreateDataForm::submitData uses them in order: recordId picks the id, storedMedia gives the
 * current picture or PDF, uploadMedia resolves the box's value to an address, record builds the
 * JSON of the form's kind, and write sends it through RestOperations::createOrUpdate to the kind's
 * endpointOf. The box helpers decide which media inputs the form builds.
 */
#include "ui/content_form/content_record_writer.h"

#include "core/models/app_banner.h"
#include "core/models/notification_model.h"
#include "core/services/rest_client.h"
#include "core/services/rest_operations.h"
#include "platform/web_address.h"

#include <QFileInfo>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// A parent that is not given keeps the edited record where it is; a new
// record without one gets an empty id.
template<typename Record>
QString idOf(const std::optional<Record> &given, const QString &fallback = {})
{
    return given ? given->id() : fallback;
}

} // namespace

QString ContentRecordWriter::endpointOf(DataType type)
{
    // Each kind's endpoint comes from a default-constructed model of that kind; Note and MCQ share
    // the note endpoint.
    switch (type) {
    case DataType::Course:
        return Course{}.endpoint();
    case DataType::Department:
        return Department{}.endpoint();
    case DataType::Semester:
        return Semester{}.endpoint();
    case DataType::Subject:
        return Subject{}.endpoint();
    case DataType::Chapter:
        return Chapter{}.endpoint();
    case DataType::Note:
    case DataType::MCQ:
        return Note{}.endpoint();
    case DataType::Live:
        return LiveClass{}.endpoint();
    case DataType::Banner:
        return AppBanner{}.endpoint();
    case DataType::Notification:
        return NotificationModel{}.endpoint();
    }
    // Reached only for a value outside the listed kinds.
    return {};
}

bool ContentRecordWriter::hasPictureBox(DataType type)
{
    // Semester, Subject and Chapter have no picture box, so the form keeps their stored picture.
    switch (type) {
    case DataType::Course:
    case DataType::Department:
    case DataType::Live:
    case DataType::Banner:
    case DataType::Notification:
        return true;
    default:
        return false;
    }
}

bool ContentRecordWriter::hasDocumentBox(DataType type)
{
    return type == DataType::Note || type == DataType::MCQ;
}

bool ContentRecordWriter::hasVideoBox(DataType type)
{
    return type == DataType::Chapter;
}

QString ContentRecordWriter::recordId(const ContentFormInputs &inputs)
{
    const QString edited = inputs.editedId();
    // Reusing the edited id makes the save overwrite that record instead of adding one.
    return edited.isEmpty() ? RestOperations::newId() : edited;
}

// Banners and notifications always give empty, as they have no edited slot.
QString ContentRecordWriter::storedMedia(const ContentFormInputs &inputs)
{
    switch (inputs.type) {
    case DataType::Course:
        return inputs.course ? inputs.course->image() : QString();
    case DataType::Department:
        return inputs.department ? inputs.department->image() : QString();
    case DataType::Semester:
        return inputs.semester ? inputs.semester->image() : QString();
    case DataType::Subject:
        return inputs.subject ? inputs.subject->image() : QString();
    case DataType::Chapter:
        return inputs.chapter ? inputs.chapter->image() : QString();
    case DataType::Note:
    case DataType::MCQ:
        return inputs.note ? inputs.note->pdfLink() : QString();
    case DataType::Live:
        return inputs.liveClass ? inputs.liveClass->image() : QString();
    case DataType::Banner:
    case DataType::Notification:
        break;
    }
    return {};
}

// The parameters are taken by value, so the coroutine frame owns copies that last across the
// await.
QCoro::Task<Result<QString>> ContentRecordWriter::uploadMedia(QString endpoint, QString id, QString value,
                                                              QString stored)
{
    const QString trimmed = value.trimmed();
    // An empty or blank value succeeds with an empty string, which the record then stores as its
    // media.
    if (trimmed.isEmpty())
        co_return QString();
    // The unchanged value is compared untrimmed and kept exactly as stored; a changed web address
    // is returned trimmed.
    if (value == stored || isWebAddress(QUrl(trimmed)))
        co_return value == stored ? value : trimmed;
    // Anything else names a file on this computer.
    const QFileInfo file(value);
    // Directories and missing paths fail before any upload is tried.
    if (!file.isFile())
        co_return Result<QString>::failure(u"There is no file at "_s + value);
    try {
        // The file is uploaded to the kind's endpoint under the record's id, so an edit's new file
        // is tied to the same record.
        QCoro::Task<RespModel<QString>> sending =
            RestOperations::upload(endpoint, file.absoluteFilePath(), id);
        const RespModel<QString> answer = co_await sending;
        // Only an address on the web counts: anything else would leave the
        // record pointing at a file on this computer.
        if (!answer.details || !isWebAddress(QUrl(*answer.details)))
            co_return Result<QString>::failure(u"The file "_s + file.fileName() + u" was not stored: "_s
                                               + answer.transportFailure.value_or(answer.message));
        co_return *answer.details;
    } catch (const RestError &error) {
        co_return Result<QString>::failure(QString::fromUtf8(error.what()));
    }
}

qint64 ContentRecordWriter::priceOf(const QString &text)
{
    bool ok = false;
    // Trimmed and read in base 10: " 12 " gives 12, while "12.5", "abc" or an empty field give 0.
    const qint64 price = text.trimmed().toLongLong(&ok, 10);
    return ok ? price : 0;
}

Json ContentRecordWriter::record(const ContentFormInputs &in, const ContentFormValues &values,
                                 const QString &id, const QString &media, const QString &video)
{
    // Every kind except Live resolves each parent id from the given parent first and from the
    // edited record second.
    switch (in.type) {
    case DataType::Course:
        return Course{}
            .copyWith({.id = id, .name = values.name, .description = values.description, .image = media})
            .toJson();
    case DataType::Department:
        return Department{}
            .copyWith({.id = id,
                       .courseId = idOf(in.course, in.department ? in.department->courseId() : QString()),
                       .name = values.name,
                       .description = values.description,
                       .image = media})
            .toJson();
    // The price text is converted here, so a non-number saves as 0.
    case DataType::Semester:
        return Semester{}
            .copyWith(
                {.id = id,
                 .name = values.name,
                 .image = media,
                 .description = values.description,
                 .departmentId = idOf(in.department, in.semester ? in.semester->departmentId() : QString()),
                 .subscriptionMonth = values.subscriptionMonths,
                 .price = priceOf(values.price)})
            .toJson();
    case DataType::Subject:
        return Subject{}
            .copyWith({.id = id,
                       .name = values.name,
                       .image = media,
                       .description = values.description,
                       .semesterId = idOf(in.semester, in.subject ? in.subject->semesterId() : QString())})
            .toJson();
    case DataType::Chapter:
        return Chapter{}
            .copyWith({.id = id,
                       .name = values.name,
                       .description = values.description,
                       .image = media,
                       .subjectId = idOf(in.subject, in.chapter ? in.chapter->subjectId() : QString()),
                       .semesterId = idOf(in.semester, in.chapter ? in.chapter->semesterId() : QString()),
                       .videoLink = video,
                       .isFree = values.isFree})
            .toJson();
    // Notes and MCQs build the same model; only isMcq differs, and the media is the PDF link.
    case DataType::Note:
    case DataType::MCQ:
        return Note{}
            .copyWith({.id = id,
                       .pdfLink = media,
                       .chapterId = idOf(in.chapter, in.note ? in.note->chapterId() : QString()),
                       .subjectId = idOf(in.subject, in.note ? in.note->subjectId() : QString()),
                       .description = values.description,
                       .semesterId = idOf(in.semester, in.note ? in.note->semesterId() : QString()),
                       .share = values.isSharable,
                       .isMcq = in.type == DataType::MCQ})
            .toJson();
    // Live works the other way round: an edited class keeps its own semester even when a semester
    // is given, and only a new class takes the given semester's id.
    case DataType::Live: {
        LiveClass::Changes changes{.id = id,
                                   .name = values.name,
                                   .description = values.description,
                                   .image = media,
                                   .link = values.meetLink,
                                   .isFree = values.isFree,
                                   .semesterId =
                                       in.liveClass ? in.liveClass->semesterId() : idOf(in.semester)};
        // Only an edit carries the time over; a new class does not set it here.
        if (in.liveClass)
            changes.time = in.liveClass->time();
        return LiveClass{}.copyWith(changes).toJson();
    }
    case DataType::Banner:
        // A banner stores only its id and picture.
        return AppBanner{}.copyWith({.id = id, .image = media}).toJson();
    case DataType::Notification:
        return NotificationModel::create(id, values.name, values.description, media).toJson();
    }
    return Json::object();
}

QCoro::Task<Result<void>> ContentRecordWriter::write(ContentFormInputs inputs, ContentFormValues values,
                                                     QString id, QString media, QString video)
{
    Json json = record(inputs, values, id, media, video);
    // taken is set only by the callback passed to createOrUpdate, and success is judged by that
    // flag, not by the outcome itself.
    bool taken = false;
    QCoro::Task<RestOperations::Outcome> sending = RestOperations::createOrUpdate(
        endpointOf(inputs.type), id, std::move(json), [&taken](const Json &) { taken = true; });
    const RestOperations::Outcome outcome = co_await sending;
    // When the record was not taken, the transport failure is reported if there was one, otherwise
    // the service's message.
    if (!taken)
        co_return Result<void>::failure(outcome.transportFailure.value_or(outcome.message));
    co_return Result<void>::success();
}
