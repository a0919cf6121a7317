#pragma once

// The records of payments that were taken but are not yet on the service: a
// transaction and its grant, kept on disk until the service has them. The
// file lives beside the preference store but is not part of it, so signing
// out (which clears the preferences) keeps them: the money has been taken,
// and each record names the user who paid.
//
// The file is replaced whole on every change, so a crash leaves either the
// old list or the new one. A file that cannot be read is set aside, never
// overwritten.

#include "core/models/json_read.h"
#include "core/result.h"

#include <QList>
#include <QString>

struct PendingRecord
{
    QString endpoint;
    QString id;
    Json record;
    // The gateway's payment id (or the purchase reference): what support needs.
    QString payment;

    bool operator==(const PendingRecord &other) const { return endpoint == other.endpoint && id == other.id; }
};

class PendingPayments
{
public:
    // The store in `file`; an empty path means pending_payments.json beside
    // the preference store.
    explicit PendingPayments(QString file = {});

    QString fileName() const { return m_file; }

    // What is waiting, oldest first; empty when nothing is.
    QList<PendingRecord> records() const;
    qsizetype size() const { return records().size(); }

    // Adds records not already waiting (same endpoint and id).
    Result<void> add(const QList<PendingRecord> &records);
    // Drops one record once the service has it.
    Result<void> remove(const PendingRecord &record);

    // The file's form.
    static Json toJson(const QList<PendingRecord> &records);
    static std::optional<QList<PendingRecord>> fromJson(const Json &json);

private:
    Result<void> write(const QList<PendingRecord> &records) const;

    QString m_file;
};
