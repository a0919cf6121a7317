/*
 * Builds the page that plays one downloaded class: a top bar over a black stage holding a hidden
 * message label and, when the platform supplies one, the player's widget. The constructor stops at
 * the first problem, showing a message when there is no player or the file is gone, and otherwise
 * starts playback; a later player failure goes through showMessage, which swaps the picture for
 * the text.
 */
#include "ui/library/downloaded_video_view.h"

#include "platform/platform_registry.h"
#include "platform/video_player.h"
#include "ui/library/download_card.h"
#include "ui/navigation/screen_factory.h"
#include "ui/study/study_routes.h"
#include "ui/theme/top_bar.h"

#include <QFileInfo>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
const bool registered = ScreenFactory::registerRoute(
    StudyRoutes::downloadedVideoName(),
    [](const Route &route) { return new DownloadedVideoView(StudyRoutes::downloadOf(route)); },
    u"Downloaded class"_s);
} // namespace

DownloadedVideoView::DownloadedVideoView(DownloadModel download, QWidget *parent)
    : QWidget(parent)
    , m_download(std::move(download))
    , m_message(new QLabel)
{
    setObjectName(u"DownloadedVideoView"_s);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(u"#DownloadedVideoView { background: black; }"_s);

    auto *stage = new QWidget;
    stage->setObjectName(u"videoStage"_s);
    auto *stageColumn = new QVBoxLayout(stage);
    stageColumn->setContentsMargins(0, 0, 0, 0);
    m_message->setObjectName(u"videoMessage"_s);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setStyleSheet(u"color: #E5E7EB; font-size: 16px; padding: 24px;"_s);
    m_message->hide();
    stageColumn->addWidget(m_message, 1);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new TopBar(QString()));
    column->addWidget(stage, 1);

    // The stage is the player's parent; m_player is a QPointer, so it reads null if that object is
    // destroyed, which the later null checks rely on.
    m_player = PlatformRegistry::createVideoPlayer(stage);
    if (!m_player) {
        showMessage(noPlayerMessage());
        return;
    }
    stageColumn->addWidget(m_player->widget(), 1);
    connect(m_player, &VideoPlayer::failed, this, &DownloadedVideoView::showMessage);
    // An empty path leaves the player made and the message hidden, so nothing plays and message()
    // returns empty.
    if (m_download.path().isEmpty())
        return;
    if (!QFileInfo(m_download.path()).isFile()) {
        showMessage(DownloadCard::missingFileMessage());
        return;
    }
    m_player->open(QUrl::fromLocalFile(m_download.path()));
    m_player->play();
}

VideoPlayer *DownloadedVideoView::player() const
{
    return m_player;
}

QString DownloadedVideoView::message() const
{
    // The text counts only while the label is shown, so a hidden label's old text is never
    // returned.
    return m_message->isHidden() ? QString() : m_message->text();
}

QString DownloadedVideoView::noPlayerMessage()
{
    return u"Videos cannot be played on this computer: its media player is missing."_s;
}

void DownloadedVideoView::showMessage(const QString &message)
{
    if (m_player)
        m_player->widget()->hide();
    m_message->setText(message);
    m_message->show();
}

void DownloadedVideoView::hideEvent(QHideEvent *event)
{
    // A page covered by another, or on its way out, goes quiet.
    if (m_player)
        m_player->pause();
    QWidget::hideEvent(event);
}
