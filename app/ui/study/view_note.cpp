/*
 * Shows one document in a page: a top bar with a download button, a downloaded mark and an
 * optional share button, over a stack of four pages (spinner, download progress, document,
 * message). Loading starts on first show. fetch reads the downloaded copy off the UI thread when
 * the service holds one, else it fetches the link, and it drops the answer unless it belongs to
 * the latest load. showDocument then opens the bytes in a PdfView created when first needed, or
 * shows a message with a retry button. The shared download service's signals redraw the bar and
 * the body.
 */
#include "ui/study/view_note.h"

#include "core/async/detached_task.h"
#include "core/home/home_provider.h"
#include "core/log.h"
#include "core/net/network_policy.h"
#include "core/services/off_thread.h"
#include "platform/pdf_view.h"
#include "platform/platform_registry.h"
#include "platform/share_service.h"
#include "ui/navigation/screen_factory.h"
#include "ui/study/circular_progress.h"
#include "ui/study/resume_points.h"
#include "ui/study/study_routes.h"
#include "ui/theme/my_text.h"
#include "ui/theme/top_bar.h"
#include "ui/widgets/modal_overlay.h"
#include "ui/widgets/paged_list_spinner.h"
#include "ui/widgets/toast.h"

#include <QApplication>
#include <QCoroNetworkReply>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <initializer_list>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Registering in a namespace-scope initialiser makes the view-note route available once this file
// is initialised, with no call from elsewhere. The factory builds the page from the route's
// request and share flag.
const bool registered = ScreenFactory::registerRoute(
    StudyRoutes::viewNoteName(),
    [](const Route &route) { return new ViewNote(StudyRoutes::noteOf(route), StudyRoutes::shareOf(route)); },
    u"Note"_s);

QWidget *centredPage(std::initializer_list<QWidget *> widgets)
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(16);
    // The stretches above and below centre the widgets vertically.
    column->addStretch(1);
    for (QWidget *widget : widgets)
        column->addWidget(widget, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return page;
}

// A name to offer when the file is saved elsewhere: the note's title, without
// what a file name cannot hold.
QString suggestedName(const QString &note, const QString &path)
{
    QString name = note.simplified();
    static const QString kForbidden = u"/\\:*?\"<>|"_s;
    // Example: "Unit 3: Waves" with a copy at notes/abc.pdf gives "Unit 3- Waves.pdf".
    // simplified() has already collapsed runs of whitespace.
    for (QChar &c : name)
        if (kForbidden.contains(c) || c.isNonCharacter() || c.unicode() < 0x20)
            c = u'-';
    // A title that simplifies to nothing falls back to the copy's own file name.
    if (name.isEmpty())
        return QFileInfo(path).fileName();
    const QString suffix = QFileInfo(path).suffix();
    return suffix.isEmpty() ? name : name + u'.' + suffix;
}

} // namespace

ViewNote::ViewNote(DownloadRequest note, bool share, QWidget *parent)
    : QWidget(parent)
    , m_note(std::move(note))
    , m_shareable(share)
    , m_topBar(new TopBar(QString()))
    , m_stack(new QStackedLayout)
    , m_spinner(new PagedListSpinner)
    , m_progress(new CircularProgress)
    , m_documentPage(new QWidget)
    , m_message(MyText::subtitle(QString(), {.size = 16, .color = QColor(0x37, 0x41, 0x51)}))
    , m_retry(new QPushButton(u"Try again"_s))
{
    setObjectName(u"ViewNote"_s);
    setProperty("role", u"page"_s);
    setAttribute(Qt::WA_StyledBackground);
    // Without a HomeProvider there is no download service. The bar then shows neither the button
    // nor the mark, and only the link can be fetched.
    if (HomeProvider *home = HomeProvider::of())
        m_downloads = home->downloadService();

    m_download =
        m_topBar->addAction(QIcon(u":/quenlo/study/download.svg"_s), u"Download for offline reading"_s);
    m_download->setObjectName(u"downloadNote"_s);
    connect(m_download, &QToolButton::clicked, this, &ViewNote::download);
    // A mark, not a button: the note is kept already.
    m_downloaded = m_topBar->addAction(QIcon(u":/quenlo/study/download_done.svg"_s), u"Downloaded"_s);
    m_downloaded->setObjectName(u"noteDownloaded"_s);
    m_downloaded->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_downloaded->setFocusPolicy(Qt::NoFocus);
    if (m_shareable) {
        m_share = m_topBar->addAction(QIcon(u":/quenlo/study/share_white.svg"_s), u"Share"_s);
        m_share->setObjectName(u"shareNote"_s);
        connect(m_share, &QToolButton::clicked, this, &ViewNote::share);
    }

    m_spinner->setObjectName(u"noteSpinner"_s);
    QLabel *downloading =
        MyText::captions(u"Downloading the note…"_s, {.size = 14, .color = QColor(0x6B, 0x72, 0x80)});
    m_progressPage = centredPage({m_progress, downloading});
    auto *documentColumn = new QVBoxLayout(m_documentPage);
    documentColumn->setContentsMargins(0, 0, 0, 0);
    m_message->setObjectName(u"noteMessage"_s);
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignCenter);
    // Wrapped text in a centred column is otherwise laid out at its narrowest.
    m_message->setMinimumWidth(420);
    m_message->setMaximumWidth(520);
    m_retry->setObjectName(u"retry"_s);
    m_retry->setCursor(Qt::PointingHandCursor);
    m_retry->setStyleSheet(
        u"QPushButton { background: #111827; color: white; border: none; border-radius: 8px;"
        u" padding: 0 22px; min-height: 40px; font-size: 15px; font-weight: 600; }"
        u"QPushButton:hover { background: #1F2937; }"
        u"QPushButton:focus { border: 2px solid #0499D4; }"_s);
    // The same button serves both kinds of failure. After a failed copy it downloads again;
    // otherwise it repeats the load. m_retryDownloads is set in showDocument.
    connect(m_retry, &QPushButton::clicked, this, [this] {
        if (m_retryDownloads)
            download();
        else
            load();
    });
    m_messagePage = centredPage({m_message, m_retry});

    // Added first, so the spinner page is index 0, which redrawBody selects by index; the other
    // pages are selected by widget.
    m_stack->addWidget(centredPage({m_spinner}));
    m_stack->addWidget(m_progressPage);
    m_stack->addWidget(m_documentPage);
    m_stack->addWidget(m_messagePage);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(m_topBar);
    page->addLayout(m_stack, 1);

    if (HomeProvider *home = HomeProvider::of())
        connect(home, &HomeProvider::changed, this, &ViewNote::redrawBar);
    if (m_downloads) {
        connect(m_downloads, &DownloadService::downloadingChanged, this, [this] {
            // The mark replaces the button as soon as the note is kept.
            redrawBar();
            redrawBody();
        });
        // Progress goes straight to the circle; switching the page itself waits for
        // downloadingChanged.
        connect(m_downloads, &DownloadService::progressChanged, m_progress, &CircularProgress::setValue);
    }
    // Drawn once at construction, so the bar and body are right before the first load.
    redrawBar();
    redrawBody();
}

QString ViewNote::cannotOpenMessage()
{
    return u"This document cannot be opened."_s;
}

QString ViewNote::downloadFirstMessage()
{
    return u"Please download the note first to share it."_s;
}

QString ViewNote::damagedCopyMessage()
{
    return u"The downloaded copy of this note is missing or damaged. Download it again to read it."_s;
}

void ViewNote::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Showing the page again after hiding it does not reload; only the first show starts a load.
    if (m_started)
        return;
    m_started = true;
    // After the first frame: the page appears at once, the document follows.
    QTimer::singleShot(0, this, &ViewNote::load);
}

void ViewNote::load()
{
    m_documentState = Body::Loading;
    redrawBody();
    // Each load takes a new generation number, and fetch compares it at the end. If load 1 is
    // still pending when the user retries, its answer arriving after load 2 has started is
    // dropped.
    DetachedTask::start(fetch(++m_generation), u"Loading a note"_s);
}

QCoro::Task<void> ViewNote::fetch(quint64 generation)
{
    QPointer<ViewNote> self(this);
    Fetched fetched;
    const QString link = m_note.url;
    // A copy listed by the service is preferred over the network. If getDownload still gives
    // nothing, the link is fetched instead.
    const std::optional<DownloadModel> copy =
        m_downloads && m_downloads->isDownloaded(link) ? m_downloads->getDownload(link) : std::nullopt;
    if (copy) {
        // A downloaded document may be large and the disk slow: read off the
        // UI thread. The application, not this page, carries the answer back,
        // so it arrives even if the page went meanwhile.
        OffThread<Fetched> reading(
            qApp, [path = copy->path()] { return readCopy(path); },
            [](const QString &) {
                // A failure of the background read becomes the damaged-copy message, marked as
                // coming from the copy so that the retry downloads again.
                return Fetched{{}, damagedCopyMessage(), true};
            });
        fetched = co_await reading;
        // The page may have been destroyed during the await, and then nothing of it is touched.
        if (!self)
            co_return;
    } else {
        QCoro::Task<Fetched> pending = fetchLink(link);
        fetched = co_await pending;
        if (!self)
            co_return;
    }
    if (generation != self->m_generation)
        co_return;
    self->showDocument(fetched);
}

ViewNote::Fetched ViewNote::readCopy(const QString &path)
{
    Fetched fetched;
    fetched.fromCopy = true;
    QFile file(path);
    // A file above kMaxDocumentBytes is not read at all, and an empty file reads the same as one
    // that cannot be opened. Both give the damaged-copy message.
    if (file.open(QIODevice::ReadOnly) && file.size() <= kMaxDocumentBytes)
        fetched.bytes = file.readAll();
    if (fetched.bytes.isEmpty())
        fetched.failure = damagedCopyMessage();
    return fetched;
}

QCoro::Task<ViewNote::Fetched> ViewNote::fetchLink(QString link)
{
    Fetched fetched;
    const QUrl url(link);
    // Only web addresses: a note's link must not reach into this computer's files.
    if (!url.isValid() || (url.scheme() != u"https"_s && url.scheme() != u"http"_s)) {
        fetched.failure = cannotOpenMessage();
        co_return fetched;
    }
    QNetworkRequest request(url);
    NetworkPolicy::prepare(request, NetworkPolicy::limits().readTimeout);
    // The manager outlives this page if the page goes first; the reply is then abandoned.
    std::unique_ptr<QNetworkAccessManager> manager = std::make_unique<QNetworkAccessManager>();
    QNetworkReply *reply = manager->get(request);
    // Destroying the page aborts the request rather than leaving it to run to the end.
    connect(this, &QObject::destroyed, reply, &QNetworkReply::abort);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        // The download is cut off once the bytes received or the announced total pass
        // kMaxDocumentBytes. An unknown total arrives as -1, and then only the received count
        // applies.
        if (received > kMaxDocumentBytes || total > kMaxDocumentBytes)
            reply->abort();
    });
    co_await reply;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    fetched.bytes = reply->readAll();
    // Only a reply with no status and no bytes counts as a failure here. Anything else, including
    // an HTTP error page, goes on to showDocument, where bytes the PDF view cannot open give
    // cannotOpenMessage.
    if (status == 0 && fetched.bytes.isEmpty()) {
        Log::warning(u"A note could not be fetched from "_s + NetworkPolicy::loggable(url) + u": "_s
                     + reply->errorString());
        fetched.failure = u"The note could not be fetched. Check the connection and try again."_s;
    }
    reply->deleteLater();
    co_return fetched;
}

void ViewNote::showDocument(const Fetched &fetched)
{
    // Set before any early return, so the retry button always matches where the last attempt read
    // from.
    m_retryDownloads = fetched.fromCopy;
    m_retry->setText(fetched.fromCopy ? u"Download again"_s : u"Try again"_s);
    if (!fetched.failure.isEmpty()) {
        showMessage(fetched.failure, m_retry->text());
        return;
    }
    // The PDF view is made on the first successful fetch and reused by later loads, so the
    // page-change connection below is made only once.
    if (!m_pdf) {
        m_pdf = PlatformRegistry::createPdfView(m_documentPage);
        if (!m_pdf) {
            // Without a viewer, retrying cannot help, so the button is hidden and the message page
            // is shown directly.
            m_retry->hide();
            m_message->setText(
                u"Notes cannot be shown on this computer: its document viewer is not installed."_s);
            m_documentState = Body::Message;
            redrawBody();
            Q_EMIT loadFinished();
            return;
        }
        m_documentPage->layout()->addWidget(m_pdf->widget());
        const QString link = m_note.url;
        connect(m_pdf, &PdfView::currentPageChanged, this,
                [link](int page) { ResumePoints::setNotePage(link, page); });
    }
    if (!m_pdf->open(fetched.bytes)) {
        showMessage(fetched.fromCopy ? damagedCopyMessage() : cannotOpenMessage(), m_retry->text());
        return;
    }
    m_loaded = true;
    // A stored page is used only if it lies inside the document. Page 12 of a 10-page document is
    // ignored, and the view stays where open left it.
    if (const int page = ResumePoints::notePage(m_note.url); page > 0 && page < m_pdf->pageCount())
        m_pdf->goToPage(page);
    m_documentState = Body::Document;
    redrawBody();
    // loadFinished is emitted on every way out of showDocument, whether it ends on the document or
    // on a message.
    Q_EMIT loadFinished();
}

void ViewNote::showMessage(const QString &text, const QString &action)
{
    m_message->setText(text);
    m_retry->setText(action);
    m_retry->show();
    m_documentState = Body::Message;
    redrawBody();
    Q_EMIT loadFinished();
}

void ViewNote::redrawBar()
{
    // With no download service, neither the button nor the mark shows.
    const bool kept = m_downloads && m_downloads->isDownloaded(m_note.url);
    m_download->setVisible(m_downloads && !kept);
    m_downloaded->setVisible(kept);
}

void ViewNote::redrawBody()
{
    const bool busy = m_downloads && m_downloads->downloading();
    if (busy)
        m_progress->setValue(m_downloads->progress());
    // A running download, of this note or any other, takes the body. When it stops, the body
    // returns to m_documentState.
    m_body = busy ? Body::Progress : m_documentState;
    switch (m_body) {
    case Body::Loading:
        m_stack->setCurrentIndex(0);
        break;
    case Body::Progress:
        m_stack->setCurrentWidget(m_progressPage);
        break;
    case Body::Document:
        m_stack->setCurrentWidget(m_documentPage);
        break;
    case Body::Message:
        m_stack->setCurrentWidget(m_messagePage);
        break;
    }
}

void ViewNote::download()
{
    // Without a download service the button is never shown, so this does nothing.
    if (m_downloads)
        DetachedTask::start(runDownload(m_note), u"Downloading a note"_s);
}

QCoro::Task<void> ViewNote::runDownload(DownloadRequest request)
{
    QPointer<ViewNote> self(this);
    QPointer<DownloadService> downloads = m_downloads;
    QCoro::Task<Result<QString>> pending = downloads->downloadFile(std::move(request));
    const Result<QString> saved = co_await pending;
    if (!self)
        co_return;
    // A failed download leaves the page as it is and only shows the error.
    if (!saved) {
        Toast::show(self, saved.error());
        co_return;
    }
    self->redrawBar();
    // A copy that could not be read is read again now that it is whole.
    if (self->m_documentState == Body::Message)
        self->load();
}

void ViewNote::share()
{
    // Sharing sends the downloaded file, not the link, so a note not yet kept leads to the
    // download-first dialog.
    const std::optional<DownloadModel> copy = m_downloads && m_downloads->isDownloaded(m_note.url)
        ? m_downloads->getDownload(m_note.url)
        : std::nullopt;
    if (!copy) {
        askToDownloadFirst();
        return;
    }
    ShareService *service = PlatformRegistry::shareService();
    if (!service) {
        Toast::show(this, u"Sharing is not available on this computer."_s);
        return;
    }
    // The index may outlive the file. A missing file gets the damaged-copy message instead of an
    // attempt to share it.
    if (!QFileInfo(copy->path()).isFile()) {
        Toast::show(this, damagedCopyMessage());
        return;
    }
    // The offered name comes from the note label stored with the copy and the copy's file suffix.
    DetachedTask::start(service->shareFile(copy->path(), suggestedName(copy->note(), copy->path())),
                        u"Sharing a note"_s);
}

void ViewNote::askToDownloadFirst()
{
    auto *dialog = new ModalOverlay(this);
    dialog->setObjectName(u"downloadFirstDialog"_s);
    dialog->setClosesOnOutsideClick(true);
    dialog->setClosesOnEscape(true);
    QLabel *text = MyText::subtitle(downloadFirstMessage(), {.size = 15, .color = QColor(0x11, 0x18, 0x27)});
    text->setObjectName(u"downloadFirstText"_s);
    text->setWordWrap(true);
    dialog->cardLayout()->addWidget(text);
    // The dialog deletes itself once finished, whichever way it was closed.
    connect(dialog, &ModalOverlay::finished, dialog, &QObject::deleteLater);
    dialog->open();
}
