#pragma once

// Routes of the study screens: a chapter's page, the document viewer and the
// player of a downloaded recorded class. The labels a viewer is given travel
// in the route as the download request they become, so that the offline
// library and the chapter pages open the same viewer the same way.

#include "core/config/routes.h"
#include "core/models/chapter.h"
#include "core/models/department.h"
#include "core/models/download_model.h"
#include "core/models/semester.h"
#include "core/models/subject.h"
#include "core/services/download_service.h"

#include <QString>

class StudyRoutes
{
public:
    StudyRoutes() = delete;

    static QString chapterDetailsName(); // "chapter-details"
    static QString viewNoteName(); // "view-note"
    static QString downloadedVideoName(); // "downloaded-video"

    // ChapterDetails ("semester", "department", "subject", "chapter").
    static Route chapterDetails(const Semester &semester, const Department &department,
                                const Subject &subject, const Chapter &chapter);
    // ViewNote for a document: its link and labels ("note": the request's
    // eight labels as the download index writes them, "url" the link) and
    // whether it may be shared ("share").
    static Route viewNote(const DownloadRequest &note, bool share);
    // DownloadedVideoView of an offline library entry ("download").
    static Route downloadedVideo(const DownloadModel &download);

    // The request a viewNote route carries; labels missing from it read as "".
    static DownloadRequest noteOf(const Route &route);
    static bool shareOf(const Route &route);
    static DownloadModel downloadOf(const Route &route);
};
