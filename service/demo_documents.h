#pragma once

// The demo's PDF documents (lecture notes and question papers): a title page
// followed by one or more pages per section, written with QPdfWriter.
// Needs a QGuiApplication.

#include <QColor>
#include <QString>
#include <QStringList>

#include <vector>

struct DemoSection
{
    QString heading;
    // One entry per block. "- " starts a bullet, "> " a monospaced code or
    // working block (its lines separated by "\n"); anything else is a paragraph.
    QStringList blocks;
};

struct DemoDocument
{
    QString kind; // "Lecture notes", "Question paper"
    QString title;
    QString subtitle; // subject, course and semester
    QStringList details; // lines listed on the title page
    std::vector<DemoSection> sections; // each begins on a new page
    QColor accent;
};

// Writes the document; false when the file cannot be written.
bool writeDemoPdf(const QString &path, const DemoDocument &document);
