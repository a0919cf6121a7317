/*
 * Builds and reads the routes of the study screens, whose parameters are JSON objects. Each reader
 * accepts what its builder writes and falls back to empty values for anything missing or of the
 * wrong type. viewNote and noteOf use the same seven keys, so a request written into a route comes
 * back field for field.
 */
#include "ui/study/study_routes.h"

using namespace Qt::StringLiterals;

namespace {
QString textAt(const Json &object, const char *key)
{
    const auto it = object.find(key);
    // A missing key or a non-string value reads as an empty string; for example {"chapter": 3}
    // gives "".
    return it != object.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}
} // namespace

QString StudyRoutes::chapterDetailsName()
{
    return u"chapter-details"_s;
}

QString StudyRoutes::viewNoteName()
{
    return u"view-note"_s;
}

QString StudyRoutes::downloadedVideoName()
{
    return u"downloaded-video"_s;
}

Route StudyRoutes::chapterDetails(const Semester &semester, const Department &department,
                                  const Subject &subject, const Chapter &chapter)
{
    // The record reader takes flags as the service writes them (0 or 1), not as JSON booleans.
    Json chapterJson = chapter.toJson();
    // Written after toJson, so it replaces whatever form toJson gave the flag.
    chapterJson["is_free"] = chapter.isFree() ? 1 : 0;
    return Route(chapterDetailsName(),
                 Json{{"semester", semester.toJson()},
                      {"department", department.toJson()},
                      {"subject", subject.toJson()},
                      {"chapter", chapterJson}});
}

Route StudyRoutes::viewNote(const DownloadRequest &note, bool share)
{
    const Json labels{{"chapter", note.chapter.toStdString()},
                      {"course", note.course.toStdString()},
                      {"department", note.department.toStdString()},
                      {"note", note.note.toStdString()},
                      {"semester", note.semester.toStdString()},
                      {"subject", note.subject.toStdString()},
                      {"url", note.url.toStdString()}};
    return Route(viewNoteName(), Json{{"note", labels}, {"share", share}});
}

Route StudyRoutes::downloadedVideo(const DownloadModel &download)
{
    return Route(downloadedVideoName(), Json{{"download", download.toJson()}});
}

DownloadRequest StudyRoutes::noteOf(const Route &route)
{
    const auto it = route.params().find("note");
    // A missing or non-object "note" gives an empty object, so every label of the request reads as
    // empty.
    const Json labels = it != route.params().end() && it->is_object() ? *it : Json::object();
    return DownloadRequest{textAt(labels, "chapter"),    textAt(labels, "course"),
                           textAt(labels, "department"), textAt(labels, "note"),
                           textAt(labels, "semester"),   textAt(labels, "subject"),
                           textAt(labels, "url")};
}

bool StudyRoutes::shareOf(const Route &route)
{
    const auto it = route.params().find("share");
    // Only a JSON true counts. A missing key, or a 1 written as a number, reads as false.
    return it != route.params().end() && it->is_boolean() && it->get<bool>();
}

DownloadModel StudyRoutes::downloadOf(const Route &route)
{
    const auto it = route.params().find("download");
    // A missing or non-object entry, or one that DownloadModel::fromJson rejects with a
    // DecodeError, gives a default DownloadModel instead of throwing.
    if (it == route.params().end() || !it->is_object())
        return {};
    try {
        return DownloadModel::fromJson(*it);
    } catch (const DecodeError &) {
        return {};
    }
}
