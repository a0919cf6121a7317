/*
 * Builds download index entries, converts each to and from a flat JSON object of eight text
 * members, and turns whole lists into one JSON text and back. decodeList reads a blank or
 * malformed index as empty. It skips each entry that fails to decode and logs a warning for it.
 */
#include "core/models/download_model.h"

#include "core/log.h"

using namespace Qt::StringLiterals;

DownloadModel::DownloadModel(QString path, QString course, QString department, QString subject,
                             QString semester, QString chapter, QString note, QString url)
    : m_path(std::move(path))
    , m_course(std::move(course))
    , m_department(std::move(department))
    , m_subject(std::move(subject))
    , m_semester(std::move(semester))
    , m_chapter(std::move(chapter))
    , m_note(std::move(note))
    , m_url(std::move(url))
{}

bool DownloadModel::isPdf() const
{
    return m_url.contains(u".pdf"_s) || m_path.contains(u".pdf"_s);
}

DownloadModel DownloadModel::fromJson(JsonView json)
{
    using jsonread::text;
    return DownloadModel(text(json, "path"), text(json, "course"), text(json, "department"),
                         text(json, "subject"), text(json, "semester"), text(json, "chapter"),
                         text(json, "note"), text(json, "url"));
}

Json DownloadModel::toJson() const
{
    using jsonread::toStd;
    Json json = Json::object();
    json["path"] = toStd(m_path);
    json["course"] = toStd(m_course);
    json["department"] = toStd(m_department);
    json["subject"] = toStd(m_subject);
    json["semester"] = toStd(m_semester);
    json["chapter"] = toStd(m_chapter);
    json["note"] = toStd(m_note);
    json["url"] = toStd(m_url);
    return json;
}

QString DownloadModel::encodeList(const QList<DownloadModel> &list)
{
    Json array = Json::array();
    for (const DownloadModel &entry : list)
        array.push_back(entry.toJson());
    // Indent -1 gives compact text, false leaves non-ASCII characters unescaped, and the replace
    // handler substitutes invalid UTF-8 instead of throwing.
    return jsonread::toQString(array.dump(-1, ' ', false, Json::error_handler_t::replace));
}

QList<DownloadModel> DownloadModel::decodeList(const QString &text)
{
    QList<DownloadModel> list;
    if (text.trimmed().isEmpty())
        return list;
    // Parsing without exceptions yields a discarded value on bad text, which fails is_array and so
    // reads as an empty list.
    const Json array = Json::parse(jsonread::toStd(text), nullptr, false);
    if (!array.is_array()) {
        Log::warning(u"The download index is not a JSON array; it reads as empty"_s);
        return list;
    }
    for (const Json &element : array) {
        try {
            list.append(fromJson(element));
        } catch (const DecodeError &e) {
            Log::warning(u"A download index entry was skipped: "_s + QString::fromUtf8(e.what()));
        }
    }
    return list;
}
