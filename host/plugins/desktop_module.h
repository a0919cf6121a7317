#pragma once

// A module of the data folder that brings a heavy library with it (the
// browser engine, the PDF renderer, the media stack): loaded the first time a page asks for what it
// makes, never at start-up, and kept loaded from then on. Its one entry makes
// the object inside a parent widget.

#include <QFunctionPointer>
#include <QString>

class PdfView;
class QWidget;
class VideoPlayer;
class WebView;

class DesktopModule
{
public:
    // data/web_view, entry quenlo_create_web_view.
    static DesktopModule &webView();
    // data/pdf_view, entry quenlo_create_pdf_view.
    static DesktopModule &pdfView();
    // data/video_player, entry quenlo_create_video_player.
    static DesktopModule &videoPlayer();

    // Where the module is looked for (the platform's suffix is added when
    // loading); set by the host before any page opens.
    void setPath(const QString &path);
    QString path() const { return m_path; }
    // Whether the module is loaded and its entry found.
    bool loaded() const { return m_entry != nullptr; }
    // The module's file in the data folder.
    QString defaultPath(const QString &dataDir) const;

    // The module's object inside parent, owned by parent; nullptr (with the
    // reason on stderr, once) when the module cannot be loaded.
    WebView *createWebView(QWidget *parent);
    PdfView *createPdfView(QWidget *parent);
    VideoPlayer *createVideoPlayer(QWidget *parent);

private:
    DesktopModule(QString baseName, const char *entry);
    using Entry = QFunctionPointer;
    Entry entry();

    QString m_baseName;
    const char *m_entryName;
    QString m_path;
    bool m_tried = false;
    Entry m_entry = nullptr;
};
