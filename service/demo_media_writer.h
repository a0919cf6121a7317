#pragma once

// Writes the demo's media files into the public media folder and hands back
// their public addresses. A file that cannot be made yields an empty address
// and a line for the operator, never an exception.

#include "demo_documents.h"
#include "demo_pictures.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <filesystem>
#include <string>
#include <vector>

class DemoMediaWriter
{
public:
    // With `enabled` false nothing is drawn or written and every address is empty.
    DemoMediaWriter(std::filesystem::path dir, std::string publicUrl, bool enabled,
                    std::vector<std::string> &lines);

    // Each file is named after the record that owns it, so deleting one
    // record's files never takes another record's.
    std::string cover(const std::string &id, const DemoCover &cover, QSize size);
    std::string drawing(const std::string &id, QImage (*draw)(QSize), QSize size);
    std::string pdf(const std::string &id, const DemoDocument &document);
    std::string video(const std::string &id, const QString &title, const QString &subtitle);

private:
    std::string png(const std::string &fileName, const QImage &picture);
    QString filePath(const std::string &fileName) const;
    std::string failed(const std::string &fileName, const std::string &why);

    std::filesystem::path m_dir;
    std::string m_publicUrl;
    bool m_enabled;
    std::vector<std::string> &m_lines;
};
