#pragma once

// One entry of the offline download index: where the file lies, the labels the
// library shows, and the link it came from. The index is a JSON array of
// these, kept as text in the preference store.

#include "core/models/json_read.h"

#include <QList>
#include <QString>

class DownloadModel
{
public:
    DownloadModel() = default;
    DownloadModel(QString path, QString course, QString department, QString subject, QString semester,
                  QString chapter, QString note, QString url);

    const QString &path() const { return m_path; }
    const QString &course() const { return m_course; }
    const QString &department() const { return m_department; }
    const QString &subject() const { return m_subject; }
    const QString &semester() const { return m_semester; }
    const QString &chapter() const { return m_chapter; }
    const QString &note() const { return m_note; }
    const QString &url() const { return m_url; }

    // Whether the entry is a document rather than a video: the link names a
    // PDF anywhere in it, or else the local path does.
    bool isPdf() const;

    // A missing or null member reads as ""; a member of another type fails
    // with DecodeError.
    static DownloadModel fromJson(JsonView json);
    // Exactly the eight members, in the index's order.
    Json toJson() const;

    static QString encodeList(const QList<DownloadModel> &list);
    // A missing, empty or unreadable index is empty; an entry that cannot be
    // read is skipped, so one damaged entry does not hide the others.
    static QList<DownloadModel> decodeList(const QString &text);

    friend bool operator==(const DownloadModel &, const DownloadModel &) = default;

private:
    QString m_path;
    QString m_course;
    QString m_department;
    QString m_subject;
    QString m_semester;
    QString m_chapter;
    QString m_note;
    QString m_url;
};
