#pragma once

// A recorded class inside a page. A video on the service's own media server
// plays here, from the downloaded file when there is one, and can be kept for
// offline viewing; any other link gets a button that hands it to the system.
// Below the picture, the download button, or the shared download progress
// while any download runs. The player is made with the view, never starts by
// itself, resumes where the student stopped, and goes with the view.

#include "core/services/download_service.h"
#include "platform/video_player.h"

#include <QCoroTask>
#include <QPointer>
#include <QUrl>
#include <QWidget>

class DownloadService;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;

class VideoView : public QWidget
{
    Q_OBJECT
public:
    // video.url is the link; its labels go into the download's index entry.
    explicit VideoView(DownloadRequest video, QWidget *parent = nullptr);
    ~VideoView() override;

    // Whether the link is on the service's own media server (the
    // installation's own-media prefix).
    static bool isOwnHosted(const QString &link);
    static QString alreadyDownloadedMessage(); // "Video already downloaded !"

    const DownloadRequest &video() const { return m_video; }
    bool ownHosted() const { return m_ownHosted; }
    // Null for other links, and when this computer has no player.
    VideoPlayer *player() const { return m_player; }
    // What the player was opened with: the local file or the link.
    QUrl source() const { return m_source; }
    // "Open on Youtube", for other links only.
    QPushButton *openButton() const { return m_open; }
    // For own-hosted links only; hidden while a download runs.
    QToolButton *downloadButton() const { return m_download; }
    QProgressBar *progressBar() const { return m_progress; }
    QLabel *downloadingCaption() const { return m_downloading; }
    // Says why nothing plays, in the black area; hidden while all is well.
    QLabel *message() const { return m_message; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    class Frame;

    void openPlayer();
    void showMessage(const QString &text);
    void openElsewhere();
    // The row below the picture follows the one download manager.
    void followDownloads();
    void download();
    QCoro::Task<void> runDownload(DownloadRequest request);
    void keepPosition(qint64 milliseconds, bool force);

    DownloadRequest m_video;
    bool m_ownHosted;
    Frame *m_frame;
    QPointer<VideoPlayer> m_player;
    QUrl m_source;
    QPushButton *m_open = nullptr;
    QToolButton *m_download = nullptr;
    QProgressBar *m_progress;
    QLabel *m_downloading;
    QLabel *m_message;
    QPointer<DownloadService> m_downloads;
    qint64 m_keptPosition = 0;
};
