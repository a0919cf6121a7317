#pragma once

// A video player embedded in a page, with its own controls (play and pause,
// seek bar with time, volume, speed, full screen). Made only when a page
// plays a video, since the media stack is a library of its own. It never
// starts playing by itself.

#include "platform/platform_export.h"

#include <QObject>
#include <QString>
#include <QUrl>

class QWidget;

class QUENLO_PLATFORM_EXPORT VideoPlayer : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // What draws the video and its controls; a child of the widget the
    // player was made for.
    virtual QWidget *widget() const = 0;
    // Opens a local file or a web address without starting playback.
    virtual void open(const QUrl &source) = 0;
    // Milliseconds from the start.
    virtual qint64 position() const = 0;
    virtual void setPosition(qint64 milliseconds) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;

Q_SIGNALS:
    // The opened source cannot be played; message is a short sentence for the user.
    void failed(const QString &message);
    // The first frame of the opened source is on screen.
    void firstFrameShown();
    void positionChanged(qint64 milliseconds);
};
