#pragma once

// Reads one PDF note. Once its first frame is on screen the page loads the
// document into memory, from the downloaded copy when there is one and else
// with one request for the link; the platform's document viewer shows it and
// reopens it at the page where the reader left it. The top bar keeps the
// note for offline reading and, when the note may be shared, shares the
// downloaded file. While any download runs, its progress stands in place of
// the document.

#include "core/services/download_service.h"

#include <QByteArray>
#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class CircularProgress;
class PagedListSpinner;
class PdfView;
class QLabel;
class QPushButton;
class QStackedLayout;
class QToolButton;
class TopBar;

class ViewNote : public QWidget
{
    Q_OBJECT
public:
    // The largest document read into memory.
    static constexpr qint64 kMaxDocumentBytes = 256LL * 1024 * 1024;

    enum class Body {
        Loading, // the spinner
        Progress, // a download runs
        Document,
        Message, // why there is no document, and what to do
    };
    Q_ENUM(Body)

    ViewNote(DownloadRequest note, bool share, QWidget *parent = nullptr);

    static QString cannotOpenMessage(); // "This document cannot be opened."
    static QString downloadFirstMessage(); // "Please download the note first to share it."
    static QString damagedCopyMessage();

    const DownloadRequest &note() const { return m_note; }
    TopBar *topBar() const { return m_topBar; }
    // One of the two shows: the button while the note is not kept, the mark once it is.
    QToolButton *downloadButton() const { return m_download; }
    QToolButton *downloadedMark() const { return m_downloaded; }
    // Present when the note may be shared.
    QToolButton *shareButton() const { return m_share; }

    Body body() const { return m_body; }
    // Null when this computer has no document viewer.
    PdfView *pdfView() const { return m_pdf; }
    CircularProgress *progress() const { return m_progress; }
    QLabel *message() const { return m_message; }
    // "Try again", or "Download again" for a damaged copy.
    QPushButton *retryButton() const { return m_retry; }
    // Whether the document's bytes are in memory.
    bool loaded() const { return m_loaded; }

Q_SIGNALS:
    // A load ended, with the document shown or a message.
    void loadFinished();

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Fetched
    {
        QByteArray bytes;
        QString failure; // why nothing came; empty when bytes are the answer
        bool fromCopy = false;
    };

    void load();
    QCoro::Task<void> fetch(quint64 generation);
    QCoro::Task<Fetched> fetchLink(QString link);
    // Runs on a worker thread.
    static Fetched readCopy(const QString &path);
    void showDocument(const Fetched &fetched);
    void showMessage(const QString &text, const QString &action);
    void redrawBar();
    void redrawBody();
    void download();
    QCoro::Task<void> runDownload(DownloadRequest request);
    void share();
    void askToDownloadFirst();

    DownloadRequest m_note;
    bool m_shareable;
    QPointer<DownloadService> m_downloads;
    TopBar *m_topBar;
    QToolButton *m_download;
    QToolButton *m_downloaded;
    QToolButton *m_share = nullptr;
    QStackedLayout *m_stack;
    PagedListSpinner *m_spinner;
    QWidget *m_progressPage;
    CircularProgress *m_progress;
    QWidget *m_documentPage;
    QWidget *m_messagePage;
    QLabel *m_message;
    QPushButton *m_retry;
    PdfView *m_pdf = nullptr;
    Body m_body = Body::Loading;
    // The latest state of the document, for the body to return to after a download.
    Body m_documentState = Body::Loading;
    bool m_loaded = false;
    bool m_started = false;
    bool m_retryDownloads = false;
    quint64 m_generation = 0;
};
