/*
 * Stores resume points as counts under keys made of a group name, a slash and the hex SHA-1 of the
 * link's UTF-8 bytes. A note page and a video position at the same link therefore never share a
 * key.
 */
#include "ui/study/resume_points.h"

#include "core/services/shared_preferences_services.h"

#include <QCryptographicHash>
#include <QSettings>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

QString keyFor(const QString &group, const QString &link)
{
    return group + u'/'
        + QString::fromLatin1(QCryptographicHash::hash(link.toUtf8(), QCryptographicHash::Sha1).toHex());
}

qint64 readCount(const QString &key)
{
    bool ok = false;
    const qint64 value = SharedPreferencesServices::prefs().value(key).toLongLong(&ok);
    // A missing, non-numeric or negative value reads as 0.
    return ok && value > 0 ? value : 0;
}

void writeCount(const QString &key, qint64 value)
{
    QSettings &prefs = SharedPreferencesServices::prefs();
    // Zero or less removes the key, so storing 0 and never storing read the same. sync writes the
    // change out at once.
    if (value > 0)
        prefs.setValue(key, value);
    else
        prefs.remove(key);
    prefs.sync();
}

} // namespace

int ResumePoints::notePage(const QString &link)
{
    // Clamped so that a stored count above the int range does not wrap when narrowed.
    return int(qMin<qint64>(readCount(keyFor(u"note_page"_s, link)), std::numeric_limits<int>::max()));
}

void ResumePoints::setNotePage(const QString &link, int page)
{
    if (!link.isEmpty())
        writeCount(keyFor(u"note_page"_s, link), page);
}

qint64 ResumePoints::videoPosition(const QString &link)
{
    return readCount(keyFor(u"video_position"_s, link));
}

void ResumePoints::setVideoPosition(const QString &link, qint64 milliseconds)
{
    if (!link.isEmpty())
        writeCount(keyFor(u"video_position"_s, link), milliseconds);
}
