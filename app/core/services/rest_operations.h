#pragma once

// The record-independent half of the seven REST operations: building the
// request, talking to the service and decoding the envelopes. ApiRestModel<T>
// only adds the record kind's decoder (a reader callback) on top.
//
// What callers receive, by outcome:
//
// | operation      | success            | failure status with body          | no response        | other
// error          |
// |----------------|--------------------|-----------------------------------|--------------------|----------------------|
// | list           | decoded page       | page from an object body; any     | empty page,        | empty
// page,          | |                |                    | other body raises RestError       | currentPage 0
// | currentPage 1        | | get            | record             | message of an object body, "{}"   | "{}"
// | "ApiError: " + error | | create         | record             | service message                   | "null"
// | "ApiError: " + error | | createOrUpdate | record             | message of an object body, "null" | "null"
// | error                | | delete         | true               | false, service message            | false,
// "null"      | false, error         | | upload         | address            | body's "url"; a non-object
// body   | raises RestError   | raises RestError     | |                |                    | raises
// RestError                  |                    |                      | | export         | text, "Success"
// | service message                   | "null"             | error                |
//
// The service message of a body is its "message" member when it is an object
// that has one, else its text form ("null" when there is no body). Where no
// answer could be had, the envelope's transportFailure also says why.
//
// Every argument is taken by value: the operations outlive the caller's
// temporaries once they first suspend.

#include "core/models/json_read.h"
#include "core/services/response_body.h"
#include "core/services/rest_envelopes.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class RestOperations
{
public:
    // Decodes one record object with the record kind's fromJson and keeps it;
    // it may throw, which counts as a decoding failure.
    using RecordReader = std::function<void(const Json &record)>;
    // Decodes the whole "data" list (every element already checked to be an
    // object) and keeps the records only when all of them decode.
    using PageReader = std::function<void(JsonView data)>;

    // What get, create and createOrUpdate hand back besides the record.
    struct Outcome
    {
        QString message;
        std::optional<QString> transportFailure;
    };

    static QCoro::Task<PageInfo> list(QString endpoint, qint64 page, qint64 perPage, Json filter, Json joins,
                                      Json wheres, QString sortBy, PageReader readData);
    // `read` has stored the record on success.
    static QCoro::Task<Outcome> get(QString endpoint, QString id, RecordReader read);
    static QCoro::Task<Outcome> create(QString endpoint, Json record, RecordReader read);
    static QCoro::Task<Outcome> createOrUpdate(QString endpoint, QString id, Json record, RecordReader read);
    // Removes the record's stored files from the media store, then the record.
    static QCoro::Task<RespModel<bool>> remove(QString endpoint, QString id, Json record);
    // Throws RestError where the table above says it raises.
    static QCoro::Task<RespModel<QString>> upload(QString endpoint, std::optional<QString> filePath,
                                                  QString fileId);
    static QCoro::Task<RespModel<QString>> exportDocument(QString endpoint);

    // The envelope message of a body (see above).
    static QString serviceMessage(const std::optional<Json> &body);
    // A body as text: a text body itself, any other JSON compactly written, "null" when absent.
    static QString bodyText(const std::optional<Json> &body);
    // A page envelope from a body: absent reads as {}, anything but an object
    // fails with DecodeError, as does a member of the wrong type or a "data"
    // element that is not an object.
    static PageInfo decodePage(const ResponseBody &body, const PageReader &readData);
    // "rest/" + endpoint + "/" + id, the id escaped so that it stays one path segment.
    static QString recordPath(const QString &endpoint, const QString &id);
    // A random version-4 UUID in its 36-character lower-case form.
    static QString newId();
    // The names on the media store of a record's files: the part after the
    // last "/" of its "image" and of its "video_link" (else "pdf_link").
    static QStringList mediaFileNames(const Json &record);
};
