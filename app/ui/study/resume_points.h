#pragma once

// Where the student left each document and recorded class, so that opening
// it again continues there. Kept in the preference store under a digest of
// the link: links carry characters the store reads as groups, and the store
// need not hold the addresses themselves.

#include <QString>

class ResumePoints
{
public:
    ResumePoints() = delete;

    // The page (from 0) last shown of the document at link; 0 when none.
    static int notePage(const QString &link);
    static void setNotePage(const QString &link, int page);

    // Milliseconds into the recorded class at link; 0 when none.
    static qint64 videoPosition(const QString &link);
    static void setVideoPosition(const QString &link, qint64 milliseconds);
};
