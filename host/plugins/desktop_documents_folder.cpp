/*
 * Returns the user's writable documents folder, or Documents under the home folder when none is
 * reported, creating it if missing.
 */
#include "plugins/desktop_documents_folder.h"

#include <QDir>
#include <QStandardPaths>

QString DesktopDocumentsFolder::documentsPath() const
{
    QString path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (path.isEmpty())
        path = QDir::home().filePath(QStringLiteral("Documents"));
    QDir().mkpath(path);
    return path;
}
