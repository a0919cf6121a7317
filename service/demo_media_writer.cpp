/*
 * Writes demo media files into one folder and returns the public URL of each, formed as the base
 * URL plus the file name. Every method returns an empty string when the writer is disabled or when
 * writing fails. A failure also adds a line to the caller's message list, which is held by
 * reference and must outlive the writer.
 */
#include "demo_media_writer.h"

#include "demo_video.h"

#include <QImageWriter>

DemoMediaWriter::DemoMediaWriter(std::filesystem::path dir, std::string publicUrl, bool enabled,
                                 std::vector<std::string> &lines)
    : m_dir(std::move(dir))
    , m_publicUrl(std::move(publicUrl))
    , m_enabled(enabled)
    , m_lines(lines)
{
    // Ensures a single slash before file names, so a base ending in "media" yields
    // "media/notes.pdf". An empty base is left empty, and the URLs become bare file names.
    if (!m_publicUrl.empty() && m_publicUrl.back() != '/')
        m_publicUrl += '/';
}

std::string DemoMediaWriter::cover(const std::string &id, const DemoCover &cover, QSize size)
{
    if (!m_enabled)
        return {};
    return png(id + ".png", renderDemoCover(cover, size));
}

std::string DemoMediaWriter::drawing(const std::string &id, QImage (*draw)(QSize), QSize size)
{
    if (!m_enabled)
        return {};
    return png(id + ".png", draw(size));
}

std::string DemoMediaWriter::pdf(const std::string &id, const DemoDocument &document)
{
    if (!m_enabled)
        return {};
    const std::string fileName = id + ".pdf";
    if (!writeDemoPdf(filePath(fileName), document))
        return failed(fileName, "the document could not be written");
    return m_publicUrl + fileName;
}

std::string DemoMediaWriter::video(const std::string &id, const QString &title, const QString &subtitle)
{
    if (!m_enabled)
        return {};
    const std::string fileName = id + ".webm";
    std::string error;
    // The video writer takes a filesystem path and reports its own error text, which is copied
    // into the logged line.
    if (!writeDemoVideo(m_dir / fileName, title, subtitle, error))
        return failed(fileName, error);
    return m_publicUrl + fileName;
}

std::string DemoMediaWriter::png(const std::string &fileName, const QImage &picture)
{
    QImageWriter writer(filePath(fileName), "png");
    // The fastest zlib level: pictures come out a little larger, and seeding
    // spends most of its time here otherwise.
    writer.setQuality(80);
    if (!writer.write(picture))
        return failed(fileName,
                      "the picture could not be written (" + writer.errorString().toStdString() + ")");
    return m_publicUrl + fileName;
}

QString DemoMediaWriter::filePath(const std::string &fileName) const
{
    return QString::fromStdString((m_dir / fileName).string());
}

std::string DemoMediaWriter::failed(const std::string &fileName, const std::string &why)
{
    m_lines.push_back("Demo media " + fileName + " was not made: " + why + ".");
    return {};
}
