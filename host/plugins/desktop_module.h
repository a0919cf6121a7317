#pragma once

// A module of the data folder that brings a heavy library with it (the
// browser engine, the PDF renderer, the media stack, the phone numbering
// plans): loaded the first time a page asks for what it makes, never at
// start-up, and kept loaded from then on. Its entry makes the object inside a
// parent widget (the web view module has a second one, for the gateway's
// checkout); the phone plans' entry hands out the module's one object.

#include <QFunctionPointer>
#include <QString>

#include <mutex>

class PaymentCheckout;
class PdfView;
class PhoneNumbers;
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
    // data/phone_numbers, entry quenlo_phone_numbers.
    static DesktopModule &phoneNumbers();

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
    // The web view module's second entry, quenlo_create_web_checkout: the
    // gateway's web checkout over window, opening the checkout script at
    // scriptUrl; the caller owns it. Nullptr when the module cannot be loaded.
    PaymentCheckout *createWebCheckout(QWidget *window, const QString &scriptUrl);
    // The phone module's plans, for the rest of the run; nullptr when the
    // module cannot be loaded. Unlike the others, called off the UI thread.
    const PhoneNumbers *loadPhoneNumbers();

private:
    DesktopModule(QString baseName, const char *entry);
    using Entry = QFunctionPointer;
    Entry entry();
    // Another entry of the same module, resolved once the module is loaded.
    Entry otherEntry(const char *name);

    QString m_baseName;
    const char *m_entryName;
    QString m_path;
    // The phone plans' module is loaded from a worker thread.
    std::mutex m_loading;
    bool m_tried = false;
    Entry m_entry = nullptr;
};
