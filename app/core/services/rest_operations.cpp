/*
 * Implements the REST operations shared by every record kind. Each one builds a path under
 * "rest/", "/file/" or "export/", sends it through DioService::client(), awaits the reply as a
 * coroutine and turns the result into a PageInfo, an Outcome or a RespModel. Record decoding is
 * left to the caller's reader callbacks, which run only after the envelope's shape has been
 * checked. serviceMessage and bodyText turn any body into the text callers see, and decodePage
 * serves both the success and failure paths of list. Most failures come back as message text;
 * upload, and list when a failure answer is not a page, throw RestError instead.
 */
#include "core/services/rest_operations.h"

#include "core/log.h"
#include "core/services/dio_service.h"
#include "core/services/query_encoding.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QMimeDatabase>
#include <QUrl>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// Turns an exception's what() text, read as UTF-8, into a QString for log lines and messages.
QString describe(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

// A JSON string gives its content without quotes; anything else is dumped compactly (indent -1),
// with invalid UTF-8 replaced instead of throwing, so a message can always be rendered. For
// example, "hi" gives hi and {"a":1} gives {"a":1}.
QString textForm(const Json &value)
{
    if (value.is_string())
        return jsonread::toQString(value.get_ref<const std::string &>());
    return jsonread::toQString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// "Content-Disposition" parameter value: quotes and line breaks escaped as
// browsers do, so a file name cannot end the header or start another one.
QByteArray dispositionValue(const QString &value)
{
    QByteArray bytes = value.toUtf8();
    // For example, the name a"b.pdf is written as a%22b.pdf inside the quoted filename.
    bytes.replace('"', "%22");
    bytes.replace('\r', "%0D");
    bytes.replace('\n', "%0A");
    return bytes;
}

QString uploadContentType(const QString &fileName)
{
    // The type comes from the extension alone and the file is not read, so notes.pdf gives
    // application/pdf whatever it holds; an unknown or fallback type is sent as
    // application/octet-stream.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault())
        return u"application/octet-stream"_s;
    return type.name();
}

std::optional<QString> readUrl(const std::optional<Json> &body)
{
    // An absent body is handed to jsonread::optionalText as JSON null; whatever that call throws
    // is rethrown as RestError, so upload raises one error type.
    try {
        return jsonread::optionalText(body.value_or(Json()), "url");
    } catch (const std::exception &e) {
        throw RestError("the upload answer cannot be read: " + std::string(e.what()));
    }
}

} // namespace

// No body gives "null". An object with a non-null "message" gives that member's text. Anything
// else, including an object without "message" or with "message": null, gives the whole body's text
// form: {"message":"Saved"} gives Saved, {"error":1} gives {"error":1}.
QString RestOperations::serviceMessage(const std::optional<Json> &body)
{
    if (!body)
        return u"null"_s;
    if (body->is_object()) {
        const auto it = body->find("message");
        if (it != body->end() && !it->is_null())
            return textForm(*it);
    }
    return textForm(*body);
}

QString RestOperations::bodyText(const std::optional<Json> &body)
{
    return body ? textForm(*body) : u"null"_s;
}

PageInfo RestOperations::decodePage(const ResponseBody &body, const PageReader &readData)
{
    // The page is read in place: a page of records is decoded straight from
    // the reply's tree.
    const Json noBody = Json::object();
    // noBody is declared outside the conditional so the view into it stays valid for the whole
    // function; an absent body is decoded as {} rather than rejected.
    const JsonView page = body ? body.view() : JsonView(noBody);
    if (!page.is_object())
        throw DecodeError(std::string("the page is not a JSON object but ") + page.type_name());
    // Page fields are read before "data" is looked at, so if fromJson throws, readData is never
    // called.
    PageInfo info = PageInfo::fromJson(page);
    const std::optional<JsonView> data = jsonread::member(page, "data");
    // A page without "data" still calls the reader once, with an empty list.
    if (!data) {
        const Json none = Json::array();
        readData(none);
        return info;
    }
    if (!data->is_array())
        throw DecodeError("member 'data' is not a list");
    // Every element is checked before readData runs, so the reader never sees a partly valid list;
    // [{}, 3] fails the whole page.
    for (const JsonView element : *data) {
        if (!element.is_object())
            throw DecodeError(std::string("an element of 'data' is ") + element.type_name()
                              + ", not an object");
    }
    readData(*data);
    return info;
}

QString RestOperations::recordPath(const QString &endpoint, const QString &id)
{
    // QUrl::toPercentEncoding also escapes '/', so the id "a/b" becomes a%2Fb and stays one
    // segment; the endpoint is inserted unescaped.
    return u"rest/"_s + endpoint + u'/' + QString::fromLatin1(QUrl::toPercentEncoding(id));
}

QString RestOperations::newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QStringList RestOperations::mediaFileNames(const Json &record)
{
    const QString image = jsonread::text(record, "image");
    // When "video_link" exists at all, even holding an empty text, "pdf_link" is not read.
    const QString media = jsonread::member(record, "video_link") ? jsonread::text(record, "video_link")
                                                                 : jsonread::text(record, "pdf_link");
    QStringList names;
    for (const QString &address : {image, media}) {
        if (address.isEmpty())
            continue;
        const QString name = address.mid(address.lastIndexOf(u'/') + 1);
        // An address ending in "/" names no file; there is nothing to remove.
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

QCoro::Task<PageInfo> RestOperations::list(QString endpoint, qint64 page, qint64 perPage, Json filter,
                                           Json joins, Json wheres, QString sortBy, PageReader readData)
{
    // Starts as an empty failure so that a reply exists outside the try block and can be assigned
    // inside it.
    RestReply reply = RestReply::failure({});
    try {
        const Json params = query::listParameters(page, perPage, filter, joins, wheres, sortBy);
        // A non-empty joins array switches the method to PATCH, otherwise GET; both carry the same
        // encoded query.
        const bool joined = joins.is_array() && !joins.empty();
        const auto client = DioService::client();
        // Named tasks throughout: g++ 12 may destroy temporaries of a co_await
        // expression twice across the suspension.
        QCoro::Task<RestReply> pending =
            client->send(joined ? QByteArrayLiteral("PATCH") : QByteArrayLiteral("GET"),
                         u"rest/"_s + endpoint, query::encodeQuery(params));
        reply = co_await pending;
    } catch (const std::exception &e) {
        Log::error(u"list of "_s + endpoint + u" failed: "_s + describe(e));
        PageInfo empty;
        empty.currentPage = 1;
        co_return empty;
    }

    // Only a reply that arrived with an ok() status is decoded as the success page; a decoding
    // error there is also reduced to an empty page with currentPage 1.
    if (reply && reply.value().ok()) {
        try {
            co_return decodePage(reply.value().body, readData);
        } catch (const std::exception &e) {
            Log::error(u"list of "_s + endpoint + u" failed: "_s + describe(e));
            PageInfo empty;
            empty.currentPage = 1;
            co_return empty;
        }
    }
    // A failure answer is read as a page too (no answer reads as an empty
    // one); when it is not one, the caller hears of it.
    PageInfo failed;
    try {
        // With no reply the body is nullopt, so decodePage reads {} and the reader gets an empty
        // list. With a failure status, a body that is not a valid page throws RestError out of the
        // coroutine.
        failed = decodePage(reply ? reply.value().body : std::nullopt, readData);
    } catch (const std::exception &e) {
        throw RestError("the failure answer of " + endpoint.toStdString() + " is not a page: " + e.what());
    }
    // Only a missing reply fills transportFailure, so callers tell a transport failure from a
    // failure status by this field.
    if (!reply)
        failed.transportFailure = reply.error();
    co_return failed;
}

QCoro::Task<RestOperations::Outcome> RestOperations::get(QString endpoint, QString id, RecordReader read)
{
    try {
        const auto client = DioService::client();
        QCoro::Task<RestReply> pending = client->send(QByteArrayLiteral("GET"), recordPath(endpoint, id));
        const RestReply reply = co_await pending;
        // With no reply the message is "{}" and the transport error is returned alongside it.
        if (!reply)
            co_return Outcome{u"{}"_s, reply.error()};
        const RestResponse &response = reply.value();
        if (response.ok()) {
            // With no body, requiredObject is handed JSON null. Whatever it or read throws ends in
            // the catch below as "ApiError: " plus the error text.
            read(jsonread::requiredObject(response.body.value_or(Json()), "data"));
            co_return Outcome{serviceMessage(response.body), std::nullopt};
        }
        // A failure body that is text, a list or absent is replaced by an empty object, whose
        // message is its text form "{}".
        co_return Outcome{
            serviceMessage(response.body && response.body->is_object() ? *response.body : Json::object()),
            std::nullopt};
    } catch (const std::exception &e) {
        Log::error(u"get of "_s + endpoint + u" failed: "_s + describe(e));
        co_return Outcome{u"ApiError: "_s + describe(e), std::nullopt};
    }
}

QCoro::Task<RestOperations::Outcome> RestOperations::create(QString endpoint, Json record, RecordReader read)
{
    try {
        const auto client = DioService::client();
        QCoro::Task<RestReply> pending =
            client->send(QByteArrayLiteral("POST"), u"rest/"_s + endpoint, {}, record);
        const RestReply reply = co_await pending;
        if (!reply)
            co_return Outcome{serviceMessage(std::nullopt), reply.error()};
        const RestResponse &response = reply.value();
        if (response.ok()) {
            // On success the reader gets the body's "data" when present, else the record that was
            // sent, so an answer without "data" still yields a record.
            const Json body = response.body.value_or(Json());
            const Json *data = jsonread::member(body, "data");
            read(data ? *data : record);
        }
        // The message comes from the body for success and failure statuses alike; no body gives
        // "null".
        co_return Outcome{serviceMessage(response.body), std::nullopt};
    } catch (const std::exception &e) {
        Log::error(u"create of "_s + endpoint + u" failed: "_s + describe(e));
        co_return Outcome{u"ApiError: "_s + describe(e), std::nullopt};
    }
}

QCoro::Task<RestOperations::Outcome> RestOperations::createOrUpdate(QString endpoint, QString id, Json record,
                                                                    RecordReader read)
{
    try {
        // An empty id is replaced by a fresh UUID made here, so the PUT always addresses a single
        // record path.
        const QString pathId = id.isEmpty() ? newId() : id;
        const auto client = DioService::client();
        QCoro::Task<RestReply> pending =
            client->send(QByteArrayLiteral("PUT"), recordPath(endpoint, pathId), {}, record);
        const RestReply reply = co_await pending;
        if (!reply)
            co_return Outcome{serviceMessage(std::nullopt), reply.error()};
        const RestResponse &response = reply.value();
        if (response.ok()) {
            read(jsonread::requiredObject(response.body.value_or(Json()), "data"));
            co_return Outcome{serviceMessage(response.body), std::nullopt};
        }
        // A non-object failure body gives "null" here, where get gives "{}".
        co_return Outcome{
            serviceMessage(response.body && response.body->is_object() ? response.body : std::nullopt),
            std::nullopt};
    } catch (const std::exception &e) {
        // Caught errors give the bare error text, with no "ApiError: " prefix and no log line.
        co_return Outcome{describe(e), std::nullopt};
    }
}

QCoro::Task<RespModel<QString>> RestOperations::upload(QString endpoint, std::optional<QString> filePath,
                                                       QString fileId)
{
    if (!filePath)
        co_return RespModel<QString>{std::nullopt, u"File Path is null !"_s};
    if (filePath->isEmpty())
        co_return RespModel<QString>{std::nullopt, u"File Path is empty !"_s};
    if (filePath->contains(u"http"_s))
        co_return RespModel<QString>{*filePath, u"File is already uploaded !"_s};

    auto form = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    // The file is a child of the multipart, so it is closed and freed along with the form,
    // including when the open below fails and the throw destroys form.
    auto *file = new QFile(*filePath, form.get());
    // An unreadable file throws RestError out of the coroutine instead of returning a RespModel.
    if (!file->open(QIODevice::ReadOnly))
        throw RestError("the file cannot be read: " + file->errorString().toStdString());
    const QString fileName = QFileInfo(*filePath).fileName();

    QHttpPart filePart;
    filePart.setRawHeader(QByteArrayLiteral("Content-Disposition"),
                          QByteArrayLiteral("form-data; name=\"file\"; filename=\"")
                              + dispositionValue(fileName) + '"');
    filePart.setRawHeader(QByteArrayLiteral("Content-Type"), uploadContentType(fileName).toLatin1());
    // The body is streamed from the open file rather than read into memory first.
    filePart.setBodyDevice(file);
    form->append(filePart);

    QHttpPart idPart;
    idPart.setRawHeader(QByteArrayLiteral("Content-Disposition"),
                        QByteArrayLiteral("form-data; name=\"uuid\""));
    // The "uuid" part carries fileId as UTF-8 and is sent even when it is empty.
    idPart.setBody(fileId.toUtf8());
    form->append(idPart);

    const auto client = DioService::client();
    // The form is moved into the client, which owns it, and with it the file, from here on.
    QCoro::Task<RestReply> pending = client->sendMultipart(u"/file/"_s + endpoint, std::move(form));
    const RestReply reply = co_await pending;
    if (!reply) {
        Log::error(u"Upload Error :"_s + bodyText(std::nullopt));
        throw RestError("the upload failed: " + reply.error().toStdString());
    }
    const RestResponse &response = reply.value();
    // A failure status that carries a body is logged but not thrown; url and message are then read
    // from that body.
    if (!response.ok()) {
        Log::error(u"Upload Error :"_s + bodyText(response.body));
        if (!response.body)
            throw RestError("the upload failed: the service answered " + std::to_string(response.status)
                            + " without a body");
    }
    // readUrl may still throw RestError when the body's "url" cannot be read.
    co_return RespModel<QString>{readUrl(response.body), serviceMessage(response.body)};
}

QCoro::Task<RespModel<QString>> RestOperations::exportDocument(QString endpoint)
{
    try {
        const auto client = DioService::client();
        QCoro::Task<RestReply> pending = client->send(QByteArrayLiteral("GET"), u"export/"_s + endpoint);
        const RestReply reply = co_await pending;
        if (!reply)
            co_return RespModel<QString>{std::nullopt, serviceMessage(std::nullopt), reply.error()};
        const RestResponse &response = reply.value();
        if (response.ok()) {
            // A successful export must be a JSON string, whose content is the document. Any other
            // body throws DecodeError, which the catch below turns into its bare text.
            if (response.body && !response.body->is_string())
                throw DecodeError(std::string("the exported document is ") + response.body->type_name()
                                  + ", not text");
            std::optional<QString> document;
            // A success without a body gives no document but still the message "Success".
            if (response.body)
                document = jsonread::toQString(response.body->get_ref<const std::string &>());
            co_return RespModel<QString>{std::move(document), u"Success"_s};
        }
        co_return RespModel<QString>{std::nullopt, serviceMessage(response.body)};
    } catch (const std::exception &e) {
        co_return RespModel<QString>{std::nullopt, describe(e)};
    }
}
