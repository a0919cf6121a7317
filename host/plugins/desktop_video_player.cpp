/*
 * Builds a video player on Qt Multimedia: a container widget holds the picture and a control bar,
 * and one QMediaPlayer at a time feeds them. Controls, keys caught by the event filter and the
 * public methods all funnel into the same few setters, and the show methods then bring the bar
 * back in line with the player. Each source opened after the first gets a fresh QMediaPlayer wired
 * by attachPlayer. Per-source flags make the first-frame and failure signals fire at most once per
 * source. Full screen lifts the container out as a window of its own.
 */
#include "plugins/desktop_video_player.h"

#include <QAudioOutput>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

#include <algorithm>
#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace {
// Entries of the speed box in this order; setPlaybackRate accepts only these exact values and
// ignores any other rate.
constexpr std::array kSpeeds{0.5, 0.75, 1.0, 1.25, 1.5, 2.0};
// Percentage points per Up or Down key; with setVolume's clamp, 95 plus one step gives 100.
constexpr int kVolumeStep = 10;

QToolButton *controlButton(const QString &name, const QString &tip)
{
    auto *button = new QToolButton;
    button->setObjectName(name);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    // Buttons never take focus, so keyboard focus stays on the container and its key presses reach
    // handleKey.
    button->setFocusPolicy(Qt::NoFocus);
    button->setIconSize(QSize(20, 20));
    return button;
}

QString failureMessage(QMediaPlayer::Error error)
{
    switch (error) {
    case QMediaPlayer::FormatError:
        return u"This video's format cannot be played here."_s;
    case QMediaPlayer::NetworkError:
        return u"The video could not be loaded: check the connection."_s;
    case QMediaPlayer::AccessDeniedError:
        return u"The video may not be opened."_s;
    case QMediaPlayer::ResourceError:
        return u"The video could not be opened."_s;
    // Every other error code gets the general message.
    default:
        return u"This video cannot be played."_s;
    }
}
} // namespace

DesktopVideoPlayer *DesktopVideoPlayer::create(QWidget *parent)
{
    // The container is handed to the constructor and becomes what widget() returns.
    auto *container = new QWidget(parent);
    container->setObjectName(u"videoPlayer"_s);
    return new DesktopVideoPlayer(container);
}

DesktopVideoPlayer::DesktopVideoPlayer(QWidget *container)
    : VideoPlayer(container)
    , m_container(container)
    , m_player(new QMediaPlayer(this))
    , m_audio(new QAudioOutput(this))
    , m_video(new QVideoWidget)
{
    // Needed for a plain QWidget to paint the background the style sheet gives it.
    container->setAttribute(Qt::WA_StyledBackground);
    container->setStyleSheet(
        u"#videoPlayer { background: black; }"
        " #videoControls, #videoControls QLabel { color: white; background: #1c1c1c; }"
        " #videoControls QToolButton { color: white; border: none; font-size: 18px;"
        " padding: 2px 6px; border-radius: 4px; }"
        " #videoControls QToolButton:hover { background: rgba(255, 255, 255, 0.15); }"_s);
    // The container takes focus, and both it and the picture are filtered, so the shortcut keys
    // work wherever the user clicked.
    container->setFocusPolicy(Qt::StrongFocus);
    container->installEventFilter(this);
    m_video->setObjectName(u"videoPicture"_s);
    m_video->setAspectRatioMode(Qt::KeepAspectRatio);
    m_video->installEventFilter(this);

    auto *column = new QVBoxLayout(container);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_video, 1);
    // buildControls must run before attachPlayer, which reads the speed box's current rate, and
    // before the show calls, which write into the bar's widgets.
    column->addWidget(buildControls());

    // Frames are watched on the video widget's sink rather than on the player, so this connection
    // survives when open swaps players.
    connect(m_video->videoSink(), &QVideoSink::videoFrameChanged, this, &DesktopVideoPlayer::onFrame);
    attachPlayer();
    // Starts at 80 of 100 and, through showVolume, sets the mute icon and slider; showPosition(0)
    // then reads "0:00 / 0:00" while no duration is known.
    setVolume(80);
    showState();
    showPosition(0);
}

QWidget *DesktopVideoPlayer::buildControls()
{
    auto *bar = new QWidget;
    bar->setObjectName(u"videoControls"_s);
    bar->setAttribute(Qt::WA_StyledBackground);
    m_playButton = controlButton(u"videoPlay"_s, u"Play (Space)"_s);
    m_seek = new QSlider(Qt::Horizontal);
    m_seek->setObjectName(u"videoSeek"_s);
    m_seek->setFocusPolicy(Qt::NoFocus);
    m_time = new QLabel;
    m_time->setObjectName(u"videoTime"_s);
    m_muteButton = controlButton(u"videoMute"_s, u"Mute (M)"_s);
    m_volume = new QSlider(Qt::Horizontal);
    m_volume->setObjectName(u"videoVolume"_s);
    m_volume->setRange(0, 100);
    m_volume->setFixedWidth(80);
    m_volume->setFocusPolicy(Qt::NoFocus);
    m_speed = new QComboBox;
    m_speed->setObjectName(u"videoSpeed"_s);
    m_speed->setToolTip(u"Playback speed"_s);
    m_speed->setFocusPolicy(Qt::NoFocus);
    for (const double speed : kSpeeds)
        m_speed->addItem(QString::number(speed) + u"×"_s, speed);
    // Picks 1× before the currentIndexChanged connection below exists, so no rate is sent here;
    // attachPlayer applies it to the player.
    m_speed->setCurrentIndex(m_speed->findData(1.0));
    m_fullScreenButton = controlButton(u"videoFullScreen"_s, u"Full screen (F)"_s);
    m_fullScreenButton->setText(u"⛶"_s);

    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 4, 8, 4);
    row->addWidget(m_playButton);
    row->addWidget(m_seek, 1);
    row->addWidget(m_time);
    row->addWidget(m_muteButton);
    row->addWidget(m_volume);
    row->addWidget(m_speed);
    row->addWidget(m_fullScreenButton);

    connect(m_playButton, &QToolButton::clicked, this, &DesktopVideoPlayer::togglePlaying);
    // While the handle is dragged the time follows it; the player seeks once, on release.
    connect(m_seek, &QSlider::sliderPressed, this, [this] { m_seeking = true; });
    connect(m_seek, &QSlider::sliderMoved, this, [this](int at) { showPosition(at); });
    connect(m_seek, &QSlider::sliderReleased, this, [this] {
        m_seeking = false;
        setPosition(m_seek->value());
    });
    // Clicks on the groove and wheel steps come through here; drags (SliderMove) are left to the
    // release handler. The new value is not yet set when this fires, so sliderPosition is read
    // instead.
    connect(m_seek, &QSlider::actionTriggered, this, [this](int action) {
        if (action != QAbstractSlider::SliderMove && !m_seeking)
            setPosition(m_seek->sliderPosition());
    });
    connect(m_muteButton, &QToolButton::clicked, this, [this] {
        m_audio->setMuted(!m_audio->isMuted());
        showVolume();
    });
    // The slider's value goes through setVolume; showVolume blocks this signal when it moves the
    // slider back, so there is no loop.
    connect(m_volume, &QSlider::valueChanged, this, [this](int value) { setVolume(value); });
    connect(m_speed, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_player->setPlaybackRate(m_speed->itemData(index).toDouble()); });
    connect(m_fullScreenButton, &QToolButton::clicked, this, [this] { setFullScreen(!isFullScreen()); });
    return bar;
}

QWidget *DesktopVideoPlayer::widget() const
{
    return m_container;
}

void DesktopVideoPlayer::attachPlayer()
{
    // Called for the first player and again for each replacement; every connection is made to
    // whichever player m_player holds at the time.
    m_player->setAudioOutput(m_audio);
    m_player->setVideoOutput(m_video);
    // Carries the chosen speed over to a new player.
    m_player->setPlaybackRate(m_speed->currentData().toDouble());
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, &DesktopVideoPlayer::onStatus);
    connect(m_player, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error error) { onError(error); });
    connect(m_player, &QMediaPlayer::positionChanged, this, [this](qint64 at) {
        showPosition(at);
        Q_EMIT positionChanged(at);
    });
    connect(m_player, &QMediaPlayer::durationChanged, this, [this](qint64 length) {
        // QSlider ranges are int, so lengths past INT_MAX milliseconds are cut there; a 45-minute
        // video gives 0 to 2,700,000.
        m_seek->setRange(0, static_cast<int>(std::min<qint64>(length, INT_MAX)));
        showPosition(m_player->position());
    });
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, [this] { showState(); });
}

void DesktopVideoPlayer::open(const QUrl &source)
{
    // Reset per source so the new one gets its own first-frame and failure signals.
    m_frameShown = false;
    m_failed = false;
    // With no earlier source the first player is kept and only stopped.
    if (m_player->source().isEmpty()) {
        m_player->stop();
    } else {
        // Each source gets a player of its own. GStreamer may report a broken
        // source twice, the second time after the next source has been set;
        // coming from the old player, that report is never taken for the new
        // source's.
        QMediaPlayer *previous = std::exchange(m_player, new QMediaPlayer(this));
        // Drops every connection from the old player to this object, so its late signals reach
        // nothing here.
        previous->disconnect(this);
        previous->stop();
        // The outputs are released from the old player so attachPlayer can hand them to the new
        // one.
        previous->setVideoOutput(nullptr);
        previous->setAudioOutput(nullptr);
        previous->deleteLater();
        attachPlayer();
        // The old player's last changes were not heard: the controls start
        // from the new one's.
        m_seek->setRange(0, 0);
    }
    m_player->setSource(source);
    showPosition(0);
    showState();
}

qint64 DesktopVideoPlayer::position() const
{
    return m_player->position();
}

void DesktopVideoPlayer::setPosition(qint64 milliseconds)
{
    const qint64 length = m_player->duration();
    // With a known length the request is held within it: for a 60,000 ms video, 70,000 becomes
    // 60,000 and -5,000 becomes 0. With no length yet, the upper bound is the request itself, so a
    // non-negative request passes unchanged.
    m_player->setPosition(std::clamp<qint64>(milliseconds, 0, length > 0 ? length : milliseconds));
}

void DesktopVideoPlayer::play()
{
    // After the end of the media, Play rewinds to the start instead of staying at the end.
    if (m_player->mediaStatus() == QMediaPlayer::EndOfMedia)
        m_player->setPosition(0);
    m_player->play();
}

void DesktopVideoPlayer::pause()
{
    m_player->pause();
}

bool DesktopVideoPlayer::isPlaying() const
{
    return m_player->playbackState() == QMediaPlayer::PlayingState;
}

qint64 DesktopVideoPlayer::duration() const
{
    return m_player->duration();
}

void DesktopVideoPlayer::togglePlaying()
{
    if (isPlaying())
        pause();
    else
        play();
}

bool DesktopVideoPlayer::isFullScreen() const
{
    // Only full screen turns the container into a window; a destroyed container counts as not full
    // screen.
    return m_container && m_container->isWindow();
}

void DesktopVideoPlayer::setFullScreen(bool on)
{
    if (!m_container || on == isFullScreen())
        return;
    // The container leaves its page's layout as a window of its own and takes
    // its place again as a plain child; the layout keeps its slot meanwhile.
    m_container->setWindowFlag(Qt::Window, on);
    if (on)
        m_container->showFullScreen();
    else
        m_container->showNormal();
    // Focus goes back to the container so the keys, Esc above all, keep working in either state.
    m_container->setFocus(Qt::OtherFocusReason);
    m_fullScreenButton->setToolTip(on ? u"Leave full screen (Esc)"_s : u"Full screen (F)"_s);
}

int DesktopVideoPlayer::volume() const
{
    // The audio output's volume runs from 0.0 to 1.0; 0.8 reads as 80.
    return qRound(m_audio->volume() * 100);
}

void DesktopVideoPlayer::setVolume(int volume)
{
    volume = std::clamp(volume, 0, 100);
    m_audio->setVolume(volume / 100.0f);
    // Raising the level above zero unmutes; setting zero leaves the mute state as it was.
    if (volume > 0)
        m_audio->setMuted(false);
    showVolume();
}

qreal DesktopVideoPlayer::playbackRate() const
{
    return m_player->playbackRate();
}

void DesktopVideoPlayer::setPlaybackRate(qreal rate)
{
    // findData compares exactly, so only rates in kSpeeds are taken; changing the box's index then
    // sets the player's rate through its signal.
    const int index = m_speed->findData(rate);
    if (index >= 0)
        m_speed->setCurrentIndex(index);
}

QString DesktopVideoPlayer::formatTime(qint64 milliseconds)
{
    // Negative times show as 0:00. 83,000 ms gives 83 s, "1:23"; 3,723,000 ms gives 3723 s,
    // "1:02:03". Minutes are padded only past an hour.
    const qint64 seconds = std::max<qint64>(milliseconds, 0) / 1000;
    const auto twoDigits = [](qint64 value) { return u"%1"_s.arg(value, 2, 10, QLatin1Char('0')); };
    if (seconds < 3600)
        return u"%1:%2"_s.arg(seconds / 60).arg(twoDigits(seconds % 60));
    // %1 is filled first; the two-argument arg then fills %2 and %3 in one pass.
    return u"%1:%2:%3"_s.arg(seconds / 3600).arg(twoDigits((seconds / 60) % 60), twoDigits(seconds % 60));
}

void DesktopVideoPlayer::onFrame(const QVideoFrame &frame)
{
    // Only the first valid frame of each source signals; later frames return here.
    if (m_frameShown || !frame.isValid())
        return;
    m_frameShown = true;
    Q_EMIT firstFrameShown();
}

void DesktopVideoPlayer::onStatus(QMediaPlayer::MediaStatus status)
{
    // An invalid medium is reported as a format error through onError, which keeps it to one
    // message; at the end of the media the button goes back to Play.
    if (status == QMediaPlayer::InvalidMedia)
        onError(QMediaPlayer::FormatError);
    else if (status == QMediaPlayer::EndOfMedia)
        showState();
}

void DesktopVideoPlayer::onError(QMediaPlayer::Error error)
{
    if (error == QMediaPlayer::NoError || m_failed)
        return;
    // One message per source: a broken file raises both an error and an invalid status.
    m_failed = true;
    Q_EMIT failed(failureMessage(error));
}

void DesktopVideoPlayer::showPosition(qint64 milliseconds)
{
    // While the handle is held, the player's position does not move the slider, but the time label
    // still follows whatever is passed in, the drag position included.
    if (!m_seeking)
        m_seek->setValue(static_cast<int>(std::min<qint64>(milliseconds, INT_MAX)));
    m_time->setText(formatTime(milliseconds) + u" / "_s + formatTime(m_player->duration()));
}

void DesktopVideoPlayer::showState()
{
    const bool playing = isPlaying();
    m_playButton->setText(playing ? u"❚❚"_s : u"▶"_s);
    m_playButton->setToolTip(playing ? u"Pause (Space)"_s : u"Play (Space)"_s);
}

void DesktopVideoPlayer::showVolume()
{
    // Muted or at zero both show the muted icon.
    const bool silent = m_audio->isMuted() || m_audio->volume() <= 0.0f;
    m_muteButton->setIcon(
        m_container->style()->standardIcon(silent ? QStyle::SP_MediaVolumeMuted : QStyle::SP_MediaVolume));
    // Without the blocker, moving the slider would call setVolume again, which unmutes whenever
    // the level is above zero.
    const QSignalBlocker quiet(m_volume);
    m_volume->setValue(qRound(m_audio->volume() * 100));
}

bool DesktopVideoPlayer::handleKey(const QKeyEvent *event)
{
    // Keys with Ctrl, Shift, Alt or Meta are left to others; the keypad flag alone is allowed so
    // keypad arrows work too.
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_K:
        togglePlaying();
        return true;
    case Qt::Key_Left:
        // Skips go through setPosition's clamp, so skipping back near the start lands on 0.
        setPosition(position() - kSkipMs);
        return true;
    case Qt::Key_Right:
        setPosition(position() + kSkipMs);
        return true;
    case Qt::Key_Up:
        setVolume(volume() + kVolumeStep);
        return true;
    case Qt::Key_Down:
        setVolume(volume() - kVolumeStep);
        return true;
    case Qt::Key_M:
        m_audio->setMuted(!m_audio->isMuted());
        showVolume();
        return true;
    case Qt::Key_F:
        setFullScreen(!isFullScreen());
        return true;
    // Esc is taken only in full screen; otherwise it passes on.
    case Qt::Key_Escape:
        if (!isFullScreen())
            return false;
        setFullScreen(false);
        return true;
    default:
        return false;
    }
}

bool DesktopVideoPlayer::eventFilter(QObject *watched, QEvent *event)
{
    // Keys from either the container or the picture are handled; a key handleKey refuses falls
    // through to the base filter.
    if (event->type() == QEvent::KeyPress && (watched == m_container || watched == m_video)) {
        if (handleKey(static_cast<QKeyEvent *>(event)))
            return true;
    } else if (watched == m_video && event->type() == QEvent::MouseButtonDblClick) {
        // A double-click on the picture toggles full screen and is consumed.
        setFullScreen(!isFullScreen());
        return true;
    } else if (watched == m_video && event->type() == QEvent::MouseButtonRelease) {
        // A click on the picture toggles playing and focuses the container for the keys; the
        // release is still passed on.
        togglePlaying();
        m_container->setFocus(Qt::MouseFocusReason);
    }
    return VideoPlayer::eventFilter(watched, event);
}

// Exported with C linkage so the module's loader can find it by an unmangled name.
extern "C" Q_DECL_EXPORT VideoPlayer *quenlo_create_video_player(QWidget *parent)
{
    return DesktopVideoPlayer::create(parent);
}
