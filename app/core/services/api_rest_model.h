#pragma once

// The base of every record kind and the seven generic REST operations.
//
// A record kind derives as `class Note : public ApiRestModel<Note>` and
// supplies endpoint(), id(), toJson() and a static fromJson(JsonView) (a
// fromJson(const Json &) serves too; list pages then decode from a copy).
// Operations are called on an instance; for list() an empty record merely
// selects the endpoint and the decoder:
//
//     const Note notes;
//     const auto page = co_await notes.list(1, 50, chapterFilter);
//
// (named first: g++ 12 destroys a braced temporary inside co_await twice).
//
// The operations never throw remote failures at their callers; they return an
// envelope whose `details` tells success apart (see the table in
// rest_operations.h). The exceptions: list() raises RestError when a failure
// answer is not a page, upload() raises RestError when the file cannot be
// read, the service cannot be reached or its answer is not an object.
// `delete` and `export` are C++ keywords, hence the trailing underscore.
//
// Each operation reads everything it needs from the record before it first
// suspends, so calling it on a temporary is safe. Tasks are awaited by name:
// g++ 12 may destroy temporaries of a co_await expression twice.

#include "core/models/json_read.h"
#include "core/services/rest_client.h"
#include "core/services/rest_envelopes.h"
#include "core/services/rest_operations.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

template<typename T>
class ApiRestModel
{
public:
    QCoro::Task<PaginateRespModel<T>> list(qint64 page = 1, qint64 perPage = 20, Json filter = Json::object(),
                                           QList<Joint> joins = {}, Json wheres = Json::object(),
                                           QString sortBy = {}) const
    {
        Json joinList = Json::array();
        for (const Joint &joint : joins)
            joinList.push_back(joint.toJson());
        QList<T> records;
        RestOperations::PageReader readData = [&records](JsonView data) {
            QList<T> decoded;
            decoded.reserve(static_cast<qsizetype>(data.size()));
            for (const JsonView element : data)
                decoded.append(jsonread::decode<T>(element));
            records = std::move(decoded);
        };
        QCoro::Task<PageInfo> pending =
            RestOperations::list(self().endpoint(), page, perPage, std::move(filter), std::move(joinList),
                                 std::move(wheres), std::move(sortBy), std::move(readData));
        PageInfo info = co_await pending;
        co_return PaginateRespModel<T>::fromParts(std::move(info), std::move(records));
    }

    QCoro::Task<RespModel<T>> get() const
    {
        std::optional<T> record;
        QCoro::Task<RestOperations::Outcome> pending =
            RestOperations::get(self().endpoint(), self().id(), reader(record));
        RestOperations::Outcome outcome = co_await pending;
        co_return envelope(std::move(record), std::move(outcome));
    }

    QCoro::Task<RespModel<T>> create() const
    {
        std::optional<T> record;
        QCoro::Task<RestOperations::Outcome> pending =
            RestOperations::create(self().endpoint(), self().toJson(), reader(record));
        RestOperations::Outcome outcome = co_await pending;
        co_return envelope(std::move(record), std::move(outcome));
    }

    // PUT to the record's id; a record without id goes to a fresh UUID while
    // its body keeps its own (empty) "id".
    QCoro::Task<RespModel<T>> createOrUpdate() const
    {
        std::optional<T> record;
        QCoro::Task<RestOperations::Outcome> pending =
            RestOperations::createOrUpdate(self().endpoint(), self().id(), self().toJson(), reader(record));
        RestOperations::Outcome outcome = co_await pending;
        co_return envelope(std::move(record), std::move(outcome));
    }

    QCoro::Task<RespModel<bool>> delete_() const
    {
        return RestOperations::remove(self().endpoint(), self().id(), self().toJson());
    }

    QCoro::Task<RespModel<QString>> upload(std::optional<QString> filePath, QString fileId) const
    {
        return RestOperations::upload(self().endpoint(), std::move(filePath), std::move(fileId));
    }

    QCoro::Task<RespModel<QString>> export_() const
    {
        return RestOperations::exportDocument(self().endpoint());
    }

protected:
    ApiRestModel() = default;
    ~ApiRestModel() = default;
    ApiRestModel(const ApiRestModel &) = default;
    ApiRestModel &operator=(const ApiRestModel &) = default;

private:
    const T &self() const { return static_cast<const T &>(*this); }

    static RespModel<T> envelope(std::optional<T> record, RestOperations::Outcome outcome)
    {
        return RespModel<T>{std::move(record), std::move(outcome.message),
                            std::move(outcome.transportFailure)};
    }

    static RestOperations::RecordReader reader(std::optional<T> &target)
    {
        return [&target](const Json &json) { target = T::fromJson(json); };
    }
};
