/*
 * Shows a recorded class inside a page and drives the shared download service from it. The
 * constructor decides once, from the link, between an embedded player and an open-elsewhere
 * button. It builds the black Frame that holds either one together with a hidden message label.
 * Below the frame it adds the progress row and, for own-hosted links with a download service, a
 * download button. The row follows the service's downloadingChanged and progressChanged signals
 * through followDownloads. While playing, keepPosition passes the position to ResumePoints at most
 * every five seconds, and the destructor writes the last one.
 */
#include "ui/study/video_view.h"

#include "core/async/detached_task.h"
#include "core/config/installation_settings.h"
#include "core/home/home_provider.h"
#include "platform/platform_registry.h"
#include "platform/url_launcher.h"
#include "platform/video_player.h"
#include "ui/study/resume_points.h"
#include "ui/theme/my_text.h"
#include "ui/widgets/toast.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {
// The position is written at most this often while playing, and always when the view goes.
constexpr qint64 kKeepEveryMs = 5000;
constexpr int kRadius = 12;
} // namespace

// The black 16:9 area: as wide as the view and at most as high as the
// window, the picture scaled to fit inside it.
class VideoView::Frame : public QWidget
{
public:
    // Height-for-width in the size policy lets a layout that honours it give the frame its 16:9
    // height. The empty layout is where the player, the message or the button are added later.
    explicit Frame(QWidget *parent) : QWidget(parent)
    {
        setObjectName(u"videoFrame"_s);
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // Rounded to the nearest pixel, so 16:9 holds within one pixel at any width.
        const int wide = int(std::lround(width * 9.0 / 16.0));
        const QWidget *top = window();
        // Example: width 640 gives 360. With a window 400 high the cap is max(180, 266) = 266, so
        // 266 is returned; with a window 200 high the cap is 180.
        return top && top != this ? qMin(wide, qMax(180, top->height() * 2 / 3)) : wide;
    }
    QSize sizeHint() const override { return QSize(640, heightForWidth(640)); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), kRadius, kRadius);
        painter.fillPath(shape, Qt::black);
    }
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // The player draws square corners of its own; the mask rounds them.
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), kRadius, kRadius);
        setMask(QRegion(shape.toFillPolygon().toPolygon()));
    }
};

VideoView::VideoView(DownloadRequest video, QWidget *parent)
    : QWidget(parent)
    , m_video(std::move(video))
    , m_ownHosted(isOwnHosted(m_video.url))
    , m_frame(new Frame(this))
    , m_progress(new QProgressBar)
    , m_downloading(MyText::captions(u"Please do not close this page while downloading !"_s,
                                     {.size = 13, .color = QColor(0xDC, 0x26, 0x26)}))
    , m_message(new QLabel)
{
    setObjectName(u"VideoView"_s);
    // m_downloads stays null without a HomeProvider. Every use below checks it, and in that case
    // no download button is made.
    if (HomeProvider *home = HomeProvider::of())
        m_downloads = home->downloadService();

    m_message->setObjectName(u"videoMessage"_s);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setStyleSheet(u"color: #E5E7EB; font-size: 15px; padding: 24px; background: transparent;"_s);
    m_message->hide();
    m_frame->layout()->addWidget(m_message);

    // Own-hosted links open the player at once. Other links only get the button, so no player is
    // ever made for them and player() stays null.
    if (m_ownHosted) {
        openPlayer();
    } else {
        m_open = new QPushButton(QIcon(u":/quenlo/study/video.svg"_s), u"Open on Youtube"_s);
        m_open->setObjectName(u"openOnYoutube"_s);
        m_open->setIconSize(QSize(22, 22));
        m_open->setCursor(Qt::PointingHandCursor);
        m_open->setStyleSheet(
            u"QPushButton { background: #DC2626; color: white; border: none; border-radius: 22px;"
            u" padding: 0 22px; min-height: 44px; font-size: 15px; font-weight: 600; }"
            u"QPushButton:hover { background: #B91C1C; }"
            u"QPushButton:focus { border: 2px solid #FCA5A5; }"_s);
        connect(m_open, &QPushButton::clicked, this, &VideoView::openElsewhere);
        // The frame's layout is the QVBoxLayout set in Frame's constructor, which is what makes
        // this cast hold.
        static_cast<QVBoxLayout *>(m_frame->layout())->addWidget(m_open, 0, Qt::AlignCenter);
    }

    m_progress->setObjectName(u"videoDownloadProgress"_s);
    // The range 0 to 1000 gives the bar per-mille steps for the service's 0 to 1 progress.
    m_progress->setRange(0, 1000);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(10);
    m_progress->setStyleSheet(u"QProgressBar { background: #E5E7EB; border: none; border-radius: 5px; }"
                              u"QProgressBar::chunk { background: #0499D4; border-radius: 5px; }"_s);
    m_downloading->setObjectName(u"downloadingCaption"_s);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    auto *progressColumn = new QVBoxLayout;
    progressColumn->setSpacing(6);
    progressColumn->addWidget(m_progress);
    progressColumn->addWidget(m_downloading, 0, Qt::AlignRight);
    row->addLayout(progressColumn, 1);
    // The button exists only when a download could actually run; otherwise the row holds just the
    // progress column.
    if (m_ownHosted && m_downloads) {
        m_download = new QToolButton;
        m_download->setObjectName(u"videoDownload"_s);
        m_download->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        m_download->setIconSize(QSize(20, 20));
        m_download->setCursor(Qt::PointingHandCursor);
        m_download->setStyleSheet(
            u"QToolButton { background: #111827; color: white; border: none; border-radius: 18px;"
            u" padding: 0 16px 0 12px; min-height: 36px; font-size: 14px; font-weight: 600; }"
            u"QToolButton:hover { background: #1F2937; }"
            u"QToolButton:focus { border: 2px solid #0499D4; }"_s);
        connect(m_download, &QToolButton::clicked, this, &VideoView::download);
        row->addStretch(1);
        row->addWidget(m_download);
    }

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // A starting height for a 640-pixel width, used until the first resizeEvent sets the height
    // from the real width.
    m_frame->setFixedHeight(m_frame->heightForWidth(640));
    column->addWidget(m_frame);
    column->addLayout(row);

    if (m_downloads) {
        connect(m_downloads, &DownloadService::downloadingChanged, this, &VideoView::followDownloads);
        connect(m_downloads, &DownloadService::progressChanged, this, &VideoView::followDownloads);
    }
    // Called once here so the row starts in the right state, even if a download is already running
    // when the view is built.
    followDownloads();
}

void VideoView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Scroll areas do not always ask for a height by width: the frame is given its height here.
    const int height = m_frame->heightForWidth(width());
    // The height is only set when it changes, so a resize that keeps the same width does not reset
    // the fixed height.
    if (m_frame->height() != height)
        m_frame->setFixedHeight(height);
}

VideoView::~VideoView()
{
    // The last position is written with force, so the five-second throttle cannot drop it.
    if (m_player) {
        // A player that never got going reads 0: that would forget where the student was.
        if (const qint64 at = m_player->position(); at > 0)
            keepPosition(at, true);
        delete m_player;
    }
}

bool VideoView::isOwnHosted(const QString &link)
{
    const QString prefix = InstallationSettings::current().ownMediaPrefix;
    // An empty prefix would be contained in every link, so it is treated as having no own media at
    // all.
    return !prefix.isEmpty() && link.contains(prefix);
}

QString VideoView::alreadyDownloadedMessage()
{
    return u"Video already downloaded !"_s;
}

void VideoView::openPlayer()
{
    m_player = PlatformRegistry::createVideoPlayer(m_frame);
    if (!m_player) {
        showMessage(u"Recorded classes cannot be played on this computer: its video player is not "
                    u"installed."_s);
        return;
    }
    m_frame->layout()->addWidget(m_player->widget());
    // The downloaded copy plays without the network; a copy whose file went is streamed instead.
    m_source = QUrl(m_video.url);
    // Both checks are needed: the index may list the link while its file is gone, and then the
    // link is streamed.
    if (m_downloads && m_downloads->isDownloaded(m_video.url)) {
        if (const auto entry = m_downloads->getDownload(m_video.url);
            entry && QFileInfo(entry->path()).isFile())
            m_source = QUrl::fromLocalFile(entry->path());
    }
    connect(m_player, &VideoPlayer::failed, this, &VideoView::showMessage);
    connect(m_player, &VideoPlayer::positionChanged, this,
            [this](qint64 milliseconds) { keepPosition(milliseconds, false); });
    connect(m_player, &VideoPlayer::firstFrameShown, this, qOverload<>(&QWidget::update));
    // Opening does not start playback. The stored position is applied right after, so the class
    // resumes where it was left.
    m_player->open(m_source);
    m_keptPosition = ResumePoints::videoPosition(m_video.url);
    // A position of 0 means none was stored, so no seek is made.
    if (m_keptPosition > 0)
        m_player->setPosition(m_keptPosition);
}

void VideoView::showMessage(const QString &text)
{
    // The player's widget is hidden so that the message, which shares the frame's layout, is what
    // shows in the black area.
    if (m_player)
        m_player->widget()->hide();
    m_message->setText(text);
    m_message->show();
}

void VideoView::openElsewhere()
{
    UrlLauncher *launcher = PlatformRegistry::urlLauncher();
    // A missing launcher and a launcher that refuses the link get the same toast.
    if (!launcher || !launcher->openUrl(QUrl(m_video.url)))
        Toast::show(this, u"The link could not be opened."_s);
}

void VideoView::followDownloads()
{
    const bool busy = m_downloads && m_downloads->downloading();
    m_progress->setVisible(busy);
    m_downloading->setVisible(busy);
    if (busy)
        m_progress->setValue(int(std::lround(qBound(0.0, m_downloads->progress(), 1.0) * 1000)));
    // Views of other links have no download button, so only the progress part above applies to
    // them.
    if (!m_download)
        return;
    // The button hides while any download runs, not only this video's, because the service reports
    // one shared state.
    m_download->setVisible(!busy);
    const bool done = m_downloads->isDownloaded(m_video.url);
    m_download->setIcon(
        QIcon(done ? u":/quenlo/study/download_done.svg"_s : u":/quenlo/study/download.svg"_s));
    m_download->setText(done ? u"Downloaded"_s : u"Download"_s);
    m_download->setToolTip(done ? u"Kept on this computer for offline viewing"_s
                                : u"Keep this class for offline viewing"_s);
}

void VideoView::download()
{
    if (!m_downloads)
        return;
    if (m_downloads->isDownloaded(m_video.url)) {
        Toast::show(this, alreadyDownloadedMessage());
        return;
    }
    // The note label is cleared in the copy so the index entry describes a class; m_video itself
    // is unchanged.
    DownloadRequest request = m_video;
    request.note.clear();
    DetachedTask::start(runDownload(std::move(request)), u"Downloading a recorded class"_s);
}

QCoro::Task<void> VideoView::runDownload(DownloadRequest request)
{
    // Guarded pointers are taken before the await because the view may be gone when the download
    // ends.
    QPointer<VideoView> self(this);
    QPointer<DownloadService> downloads = m_downloads;
    QCoro::Task<Result<QString>> pending = downloads->downloadFile(std::move(request));
    const Result<QString> saved = co_await pending;
    // A view destroyed meanwhile gets neither the toast nor the refresh.
    if (!self)
        co_return;
    if (!saved)
        Toast::show(self, saved.error());
    // Refreshed after success and after failure alike, so the button shows Downloaded or Download
    // again at once.
    self->followDownloads();
}

void VideoView::keepPosition(qint64 milliseconds, bool force)
{
    // Example: with 10000 stored, a tick at 13000 is skipped and one at 15000 is written. A seek
    // back to 2000 differs by 8000 and is written too.
    if (!force && std::abs(milliseconds - m_keptPosition) < kKeepEveryMs)
        return;
    m_keptPosition = milliseconds;
    ResumePoints::setVideoPosition(m_video.url, milliseconds);
}
