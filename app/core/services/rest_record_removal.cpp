// RestOperations::remove lives apart from the other operations because it is
// the only one that needs the media store.
#include "core/log.h"
#include "core/services/dio_service.h"
#include "core/services/media_store.h"
#include "core/services/rest_operations.h"

using namespace Qt::StringLiterals;

QCoro::Task<RespModel<bool>> RestOperations::remove(QString endpoint, QString id, Json record)
{
    try {
        // The files go first: when they cannot be removed the record stays, so
        // nothing is left pointing at a half-deleted record.
        // Named tasks: g++ 12 may destroy temporaries of a co_await expression
        // twice across the suspension.
        const QStringList names = mediaFileNames(record);
        QCoro::Task<QString> removal = MediaStore::deleteFiles(names);
        const QString mediaError = co_await removal;
        if (!mediaError.isEmpty())
            throw RestError(mediaError.toStdString());

        const auto client = DioService::client();
        QCoro::Task<RestReply> pending = client->send(QByteArrayLiteral("DELETE"), recordPath(endpoint, id));
        const RestReply reply = co_await pending;
        if (!reply) {
            Log::error(u"delete of "_s + endpoint + u" failed: "_s + bodyText(std::nullopt));
            co_return RespModel<bool>{false, serviceMessage(std::nullopt), reply.error()};
        }
        const RestResponse &response = reply.value();
        if (response.ok())
            co_return RespModel<bool>{true, serviceMessage(response.body)};
        Log::error(u"delete of "_s + endpoint + u" failed: "_s + bodyText(response.body));
        co_return RespModel<bool>{false, serviceMessage(response.body)};
    } catch (const std::exception &e) {
        Log::error(u"delete of "_s + endpoint + u" failed: "_s + QString::fromUtf8(e.what()));
        co_return RespModel<bool>{false, QString::fromUtf8(e.what())};
    }
}
