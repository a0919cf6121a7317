#pragma once

// Plays a recorded class of the offline library: a page with an app bar
// without a title and, centred on black, the video with the player's
// controls, scaled to fit. It opens the entry's local file and starts at
// once; an entry without a path plays nothing. Leaving the page releases the
// player. What cannot be played (no player on this computer, a file gone or
// unreadable) is said in a short line in place of the picture.

#include "core/models/download_model.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class VideoPlayer;

class DownloadedVideoView : public QWidget
{
    Q_OBJECT
public:
    explicit DownloadedVideoView(DownloadModel download, QWidget *parent = nullptr);

    // Null when no player can be made on this computer.
    VideoPlayer *player() const;
    // The line shown in place of the video; empty while the video plays.
    QString message() const;

    static QString noPlayerMessage();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void showMessage(const QString &message);

    DownloadModel m_download;
    QPointer<VideoPlayer> m_player;
    QLabel *m_message;
};
