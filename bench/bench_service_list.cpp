// List latency of qn-service over loopback HTTP: 100,000 users, each with a
// subscription and a transaction; a first page of users with three joins
// (users→subscriptions, subscriptions→semesters, users→transactions).
// Prints p50/p95 over 200 requests. Target: p50 below 10 ms.

#include "fixtures/qn_service.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int rows = 100000;
constexpr int samples = 200;

struct Figures
{
    double p50 = 0, p95 = 0;
    bool ok = true;
};

Figures measure(QNetworkAccessManager &manager, const QnServiceProcess &service, const QString &query)
{
    std::vector<double> ms;
    Figures figures;
    for (int i = 0; i < samples + 10; ++i) {
        QNetworkRequest request{QUrl(service.baseUrl() + query)};
        request.setRawHeader("X-API-KEY", service.apiKey().toUtf8());
        QElapsedTimer timer;
        timer.start();
        QNetworkReply *reply = manager.sendCustomRequest(request, "PATCH", QByteArray());
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        if (!reply->isFinished())
            loop.exec();
        const qint64 ns = timer.nsecsElapsed();
        const QByteArray body = reply->readAll();
        if (reply->error() != QNetworkReply::NoError || !body.contains("\"total\"")) {
            std::fprintf(stderr, "request failed: %s\n", qPrintable(reply->errorString()));
            figures.ok = false;
        }
        reply->deleteLater();
        if (i >= 10) // the first requests warm the caches
            ms.push_back(double(ns) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    figures.p50 = ms[ms.size() / 2];
    figures.p95 = ms[ms.size() * 95 / 100];
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QElapsedTimer fill;
    fill.start();
    QnServiceProcess service(QnServiceProcess::Options{false, {u"--bench-fill"_s, QString::number(rows)}});
    QString error;
    if (!service.start(&error)) {
        std::fprintf(stderr, "cannot start qn-service: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("filled %d users, subscriptions and transactions in %.1f s\n", rows,
                double(fill.elapsed()) / 1000);

    const QString joins =
        u"joins[0][table]=subscriptions&joins[0][from]=subscriptions.userId&joins[0][to]=users.id"
        "&joins[1][table]=semesters&joins[1][from]=semesters.id"
        "&joins[1][to]=subscriptions.semester_id"
        "&joins[2][table]=transactions&joins[2][from]=transactions.student_id"
        "&joins[2][to]=users.id"_s;
    QNetworkAccessManager manager;
    const Figures first = measure(manager, service, u"rest/users?per_page=20&page=1&"_s + joins);
    std::printf("users page 1, 3 joins:        p50 %.2f ms  p95 %.2f ms  (target p50 < 10 ms)\n", first.p50,
                first.p95);
    const Figures deep = measure(manager, service, u"rest/users?per_page=20&page=2500&"_s + joins);
    std::printf("users page 2500, 3 joins:     p50 %.2f ms  p95 %.2f ms\n", deep.p50, deep.p95);
    const Figures where = measure(manager, service,
                                  u"rest/users?per_page=20&page=1&"_s + joins
                                      + u"&wheres[subscriptions.semester_id]=bench-sem-3"_s);
    std::printf("page 1, where on joined col:  p50 %.2f ms  p95 %.2f ms\n", where.p50, where.p95);
    return first.ok && deep.ok && where.ok ? 0 : 1;
}
