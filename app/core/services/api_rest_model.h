#pragma once

// The base of every record kind and the seven generic REST operations.
//
// A record kind derives as `class Note : public ApiRestModel<Note>` and
// supplies endpoint(), id(), toJson() and a static fromJson(const Json &).
// Operations are called on an instance; for list() an empty record merely
// selects the endpoint and the decoder:
//
//     const auto page = co_await Note{}.list(1, 50, Json{{"chapter_id", id}});
//
// The operations never throw remote failures at their callers; they return an
// envelope whose `details` tells success apart (see the failure table in
// rest_client.h). `delete` and `export` are C++ keywords, hence the trailing
// underscore.

#include "models/json_read.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

// One entry of a page's "links".
struct Links
{
    std::optional<QString> url;
    std::optional<QString> label;
    std::optional<bool> active;

    static Links fromJson(const Json &json);
    Json toJson() const;
};

// One join clause of a list query.
struct Joint
{
    QString table;
    QString from;
    QString to;

    Json toJson() const; // {"table", "from", "to"} in that order
    friend bool operator==(const Joint &, const Joint &) = default;
};

// The single-record envelope.
template<typename T>
struct RespModel
{
    std::optional<T> details;
    QString message;
};

// The page envelope of list().
template<typename T>
struct PaginateRespModel
{
    qint64 currentPage = 0;
    QList<T> data;
    std::optional<QString> firstPageUrl;
    std::optional<qint64> from;
    std::optional<qint64> lastPage;
    std::optional<QString> lastPageUrl;
    QList<Links> links;
    std::optional<QString> nextPageUrl;
    std::optional<QString> path;
    std::optional<qint64> perPage;
    std::optional<QString> prevPageUrl;
    std::optional<qint64> to;
    std::optional<qint64> total;
};

template<typename T>
class ApiRestModel
{
public:
    QCoro::Task<PaginateRespModel<T>> list(qint64 page = 1,
                                           qint64 perPage = 20,
                                           Json filter = Json::object(),
                                           QList<Joint> joins = {},
                                           Json wheres = Json::object(),
                                           QString sortBy = {}) const;
    QCoro::Task<RespModel<T>> get() const;
    QCoro::Task<RespModel<T>> create() const;
    QCoro::Task<RespModel<T>> createOrUpdate() const;
    QCoro::Task<RespModel<bool>> delete_() const;
    QCoro::Task<RespModel<QString>> upload(std::optional<QString> filePath, QString fileId) const;
    QCoro::Task<RespModel<QString>> export_() const;

protected:
    ApiRestModel() = default;
    ~ApiRestModel() = default;
    ApiRestModel(const ApiRestModel &) = default;
    ApiRestModel &operator=(const ApiRestModel &) = default;

private:
    const T &self() const { return static_cast<const T &>(*this); }
};
