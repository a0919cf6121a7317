/*
 * Keeps the purchase records still owed to the service in one JSON file, with no copy held in
 * memory: every call reads the file again. records() parses and checks the whole file. add and
 * remove read the list, change it and hand the full list to write, which replaces the file or
 * deletes it when the list is empty. toJson and fromJson map each PendingRecord to an object with
 * endpoint, id, record and payment members. Two entries are the same when their endpoint and id
 * match, so adding an entry that is already waiting leaves the first one's record and payment in
 * place.
 */
#include "core/home/pending_payments.h"

#include "core/log.h"
#include "core/services/shared_preferences_services.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {

const char *const kEndpoint = "endpoint";
const char *const kId = "id";
const char *const kRecord = "record";
const char *const kPayment = "payment";

// Gives a value only when the member exists and is a JSON string; a number, null or missing key
// all give nothing.
std::optional<QString> text(const Json &object, const char *key)
{
    const Json *value = jsonread::member(object, key);
    if (!value || !value->is_string())
        return std::nullopt;
    return jsonread::toQString(value->get<std::string>());
}

} // namespace

PendingPayments::PendingPayments(QString file) : m_file(std::move(file))
{
    if (m_file.isEmpty())
        m_file = QFileInfo(SharedPreferencesServices::fileName()).dir().filePath(u"pending_payments.json"_s);
}

Json PendingPayments::toJson(const QList<PendingRecord> &records)
{
    Json list = Json::array();
    for (const PendingRecord &pending : records) {
        Json entry = Json::object();
        entry[kEndpoint] = jsonread::toStd(pending.endpoint);
        entry[kId] = jsonread::toStd(pending.id);
        entry[kRecord] = pending.record;
        entry[kPayment] = jsonread::toStd(pending.payment);
        list.push_back(std::move(entry));
    }
    return list;
}

std::optional<QList<PendingRecord>> PendingPayments::fromJson(const Json &json)
{
    // Anything other than an array rejects the whole file.
    if (!json.is_array())
        return std::nullopt;
    QList<PendingRecord> records;
    for (const Json &entry : json) {
        const std::optional<QString> endpoint = text(entry, kEndpoint);
        const std::optional<QString> id = text(entry, kId);
        const Json *record = jsonread::member(entry, kRecord);
        // One bad entry rejects the whole list instead of being skipped, so records() sets the
        // file aside whole rather than quietly losing a record. A missing or non-string payment
        // does not reject the entry; it becomes an empty string.
        if (!endpoint || !id || endpoint->isEmpty() || id->isEmpty() || !record || !record->is_object())
            return std::nullopt;
        records.append(PendingRecord{*endpoint, *id, *record, text(entry, kPayment).value_or(QString())});
    }
    return records;
}

QList<PendingRecord> PendingPayments::records() const
{
    QFile file(m_file);
    // A missing file means nothing is waiting, not an error.
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        Log::error(u"The pending payments cannot be read from "_s + m_file + u": "_s + file.errorString());
        return {};
    }
    const QByteArray bytes = file.readAll();
    file.close();
    // This parse does not throw; malformed text yields a value that is not an array, so fromJson
    // rejects it.
    const Json json = Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (std::optional<QList<PendingRecord>> records = fromJson(json))
        return *records;
    // Never overwritten: what it holds may be money taken. Set aside for
    // support, and the list starts afresh.
    const QString aside =
        m_file + u".unreadable-"_s + QDateTime::currentDateTimeUtc().toString(u"yyyyMMddHHmmsszzz"_s);
    // The UTC timestamp suffix gives each set-aside copy its own name. Whether or not the rename
    // succeeds, the caller gets an empty list.
    if (QFile::rename(m_file, aside))
        Log::error(u"The pending payments file was unreadable; kept as "_s + aside);
    else
        Log::error(u"The pending payments file "_s + m_file + u" is unreadable and could not be set aside"_s);
    return {};
}

Result<void> PendingPayments::add(const QList<PendingRecord> &records)
{
    // Starts from the file as it is now, so an unreadable file has already been set aside before
    // the new list is written.
    QList<PendingRecord> all = this->records();
    for (const PendingRecord &record : records) {
        if (!all.contains(record))
            all.append(record);
    }
    return write(all);
}

Result<void> PendingPayments::remove(const PendingRecord &record)
{
    QList<PendingRecord> all = records();
    // Nothing matched, so the file is left untouched.
    if (all.removeAll(record) == 0)
        return Result<void>::success();
    return write(all);
}

Result<void> PendingPayments::write(const QList<PendingRecord> &records) const
{
    // An empty list removes the file instead of writing an empty array, so no file and nothing
    // waiting are one state.
    if (records.isEmpty()) {
        if (QFile::exists(m_file) && !QFile::remove(m_file))
            return Result<void>::failure(u"Cannot remove "_s + m_file);
        return Result<void>::success();
    }
    // The result is not checked here; if the directory cannot be made, the open below fails and
    // reports it.
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    // QSaveFile writes to a temporary file and swaps it in only on commit; this is what leaves
    // either the old list or the new one.
    QSaveFile file(m_file);
    if (!file.open(QIODevice::WriteOnly))
        return Result<void>::failure(u"Cannot write "_s + m_file + u": "_s + file.errorString());
    const std::string text = toJson(records).dump(2);
    // A short write or a failed commit returns failure, and the uncommitted temporary is
    // discarded, so the previous file stays as it was.
    if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())
        || !file.commit())
        return Result<void>::failure(u"Cannot write "_s + m_file + u": "_s + file.errorString());
    return Result<void>::success();
}
