#pragma once

// The desktop's video player on Qt Multimedia. Built into its own module
// (data/video_player.so), loaded the first time a page plays a video, so the
// media stack costs nothing at start-up.
//
// Below the picture a control bar: play and pause, the seek bar with the time
// ("1:23 / 45:06"), volume, speed (0.5× to 2×) and full screen. Keys: Space
// plays and pauses, ← and → move 10 s, ↑ and ↓ change the volume, M mutes,
// F toggles full screen and Esc leaves it.

#include "platform/video_player.h"

#include <QMediaPlayer>
#include <QPointer>

class QAudioOutput;
class QComboBox;
class QKeyEvent;
class QLabel;
class QSlider;
class QToolButton;
class QVideoFrame;
class QVideoWidget;

class DesktopVideoPlayer : public VideoPlayer
{
    Q_OBJECT
public:
    static constexpr qint64 kSkipMs = 10'000;

    // The player's widget is made inside parent; this object lives inside that widget.
    static DesktopVideoPlayer *create(QWidget *parent);

    QWidget *widget() const override;
    void open(const QUrl &source) override;
    qint64 position() const override;
    void setPosition(qint64 milliseconds) override;
    void play() override;
    void pause() override;

    bool isPlaying() const;
    qint64 duration() const;
    void togglePlaying();
    void setFullScreen(bool on);
    bool isFullScreen() const;
    // Volume from 0 to 100.
    int volume() const;
    void setVolume(int volume);
    qreal playbackRate() const;
    void setPlaybackRate(qreal rate);

    // "1:23", or "1:02:03" past an hour.
    static QString formatTime(qint64 milliseconds);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit DesktopVideoPlayer(QWidget *container);
    QWidget *buildControls();
    // Gives m_player the picture, the sound, the chosen speed and this player's handlers.
    void attachPlayer();
    bool handleKey(const QKeyEvent *event);
    void onFrame(const QVideoFrame &frame);
    void onStatus(QMediaPlayer::MediaStatus status);
    void onError(QMediaPlayer::Error error);
    void showPosition(qint64 milliseconds);
    void showState();
    void showVolume();

    QPointer<QWidget> m_container;
    QMediaPlayer *m_player;
    QAudioOutput *m_audio;
    QVideoWidget *m_video;
    QToolButton *m_playButton;
    QSlider *m_seek;
    QLabel *m_time;
    QToolButton *m_muteButton;
    QSlider *m_volume;
    QComboBox *m_speed;
    QToolButton *m_fullScreenButton;
    bool m_frameShown = false;
    bool m_failed = false;
    bool m_seeking = false;
};
