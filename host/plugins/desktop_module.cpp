/*
 * Loads a data-folder module on demand and hands out the objects its entry functions make. Each of
 * the four modules is a function-local static holding a base name and an entry name, and setPath
 * gives its file. entry() loads the file under a mutex on the first call only, caching the
 * resolved entry, or the failure, in m_tried and m_entry. The create functions cast that entry to
 * the matching extern "C" signature; otherEntry resolves a second symbol from the library already
 * loaded.
 */
#include "plugins/desktop_module.h"

#include "platform/payment_checkout.h"
#include "platform/pdf_view.h"
#include "platform/phone_numbers.h"
#include "platform/video_player.h"
#include "platform/web_view.h"

#include <QDir>
#include <QLibrary>

#include <cstdio>

namespace {
extern "C" {
typedef WebView *(*CreateWebView)(QWidget *parent);
typedef PdfView *(*CreatePdfView)(QWidget *parent);
typedef VideoPlayer *(*CreateVideoPlayer)(QWidget *parent);
typedef PaymentCheckout *(*CreateWebCheckout)(QWidget *window, const char *scriptUrl);
typedef const PhoneNumbers *(*PhoneNumbersEntry)();
}
} // namespace

DesktopModule::DesktopModule(QString baseName, const char *entry)
    : m_baseName(std::move(baseName))
    , m_entryName(entry)
{}

DesktopModule &DesktopModule::webView()
{
    // A function-local static is built on first use, and C++ makes that initialisation
    // thread-safe, so the phone module may be reached first from a worker thread.
    static DesktopModule module(QStringLiteral("web_view"), "quenlo_create_web_view");
    return module;
}

DesktopModule &DesktopModule::pdfView()
{
    static DesktopModule module(QStringLiteral("pdf_view"), "quenlo_create_pdf_view");
    return module;
}

DesktopModule &DesktopModule::videoPlayer()
{
    static DesktopModule module(QStringLiteral("video_player"), "quenlo_create_video_player");
    return module;
}

DesktopModule &DesktopModule::phoneNumbers()
{
    static DesktopModule module(QStringLiteral("phone_numbers"), "quenlo_phone_numbers");
    return module;
}

void DesktopModule::setPath(const QString &path)
{
    const std::lock_guard lock(m_loading);
    if (m_path == path)
        return;
    m_path = path;
    // A new path allows another load attempt only when the last one failed; once an entry is
    // found, the loaded library stays in use.
    if (!m_entry)
        m_tried = false;
}

QString DesktopModule::defaultPath(const QString &dataDir) const
{
    return QDir(dataDir).filePath(m_baseName);
}

DesktopModule::Entry DesktopModule::entry()
{
    const std::lock_guard lock(m_loading);
    // Only the first call tries to load; later calls return the cached entry, or nullptr after a
    // failure, so each reason is printed once.
    if (m_tried)
        return m_entry;
    m_tried = true;
    if (m_path.isEmpty()) {
        std::fprintf(stderr, "qn: no %s module is set\n", qPrintable(m_baseName));
        return nullptr;
    }
    // Never unloaded: the libraries it brings keep threads and registrations of
    // their own (the browser engine cannot even start twice in one process).
    QLibrary library(m_path);
    library.setLoadHints(QLibrary::PreventUnloadHint);
    if (!library.load()) {
        std::fprintf(stderr, "qn: the %s module is not available: %s\n", qPrintable(m_baseName),
                     qPrintable(library.errorString()));
        return nullptr;
    }
    m_entry = library.resolve(m_entryName);
    if (!m_entry)
        std::fprintf(stderr, "qn: %s has no entry %s\n", qPrintable(m_path), m_entryName);
    return m_entry;
}

DesktopModule::Entry DesktopModule::otherEntry(const char *name)
{
    if (!entry())
        return nullptr;
    // The module is loaded and never unloaded, so this only finds it again.
    QLibrary library(m_path);
    library.setLoadHints(QLibrary::PreventUnloadHint);
    // Unlike entry(), this lookup is not cached, so every checkout resolves the symbol again.
    const Entry found = library.resolve(name);
    if (!found)
        std::fprintf(stderr, "qn: %s has no entry %s\n", qPrintable(m_path), name);
    return found;
}

WebView *DesktopModule::createWebView(QWidget *parent)
{
    const Entry make = entry();
    return make ? reinterpret_cast<CreateWebView>(make)(parent) : nullptr;
}

PdfView *DesktopModule::createPdfView(QWidget *parent)
{
    const Entry make = entry();
    return make ? reinterpret_cast<CreatePdfView>(make)(parent) : nullptr;
}

VideoPlayer *DesktopModule::createVideoPlayer(QWidget *parent)
{
    const Entry make = entry();
    return make ? reinterpret_cast<CreateVideoPlayer>(make)(parent) : nullptr;
}

PaymentCheckout *DesktopModule::createWebCheckout(QWidget *window, const QString &scriptUrl)
{
    const Entry make = otherEntry("quenlo_create_web_checkout");
    // The UTF-8 bytes live only until the end of this full expression, so a module that keeps
    // scriptUrl has to copy it during the call.
    return make ? reinterpret_cast<CreateWebCheckout>(make)(window, scriptUrl.toUtf8().constData()) : nullptr;
}

const PhoneNumbers *DesktopModule::loadPhoneNumbers()
{
    const Entry plans = entry();
    return plans ? reinterpret_cast<PhoneNumbersEntry>(plans)() : nullptr;
}
