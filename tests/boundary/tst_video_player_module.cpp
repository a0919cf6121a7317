// The desktop video player, loaded from its module as the application loads
// it, playing a five-second class made here with GStreamer (as the demo's is)
// offscreen: it opens without playing, shows its first frame once playing, is
// driven with Space and the arrows, goes full screen and back, and says in a
// short sentence what cannot be played.

#include "platform/video_player.h"
#include "plugins/desktop_module.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

// Each test gets a new window and player from init, and cleanup drops both; the module path and
// the encoded video are set up once in initTestCase and shared.
class TstVideoPlayerModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        DesktopModule::videoPlayer().setPath(QStringLiteral(QUENLO_VIDEO_PLAYER_MODULE));
        QVERIFY(m_dir.isValid());
        m_video = m_dir.filePath(u"class.webm"_s);
        // 125 frames at 25 per second make the five seconds the time label shows as 0:05, encoded
        // as 320 by 180 VP8 inside WebM in the temporary folder.
        QProcess encoder;
        encoder.start(u"gst-launch-1.0"_s,
                      {u"-q"_s, u"videotestsrc"_s, u"num-buffers=125"_s, u"pattern=ball"_s, u"!"_s,
                       u"video/x-raw,width=320,height=180,framerate=25/1"_s, u"!"_s, u"vp8enc"_s,
                       u"deadline=1"_s, u"!"_s, u"webmmux"_s, u"!"_s, u"filesink"_s,
                       u"location="_s + m_video});
        // The encoder gets up to 60 s; a non-zero exit or an empty file fails the run, with the
        // encoder's error output as the message.
        QVERIFY2(encoder.waitForFinished(60000), "gst-launch-1.0 did not finish");
        QVERIFY2(encoder.exitCode() == 0 && QFileInfo(m_video).size() > 0,
                 encoder.readAllStandardError().constData());
    }

    void init()
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(800, 500);
        m_player = DesktopModule::videoPlayer().createVideoPlayer(m_window.get());
        QVERIFY(m_player);
        m_player->widget()->setGeometry(m_window->rect());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup() { m_window.reset(); }

    void opensWithoutPlayingAndPlaysWithTheKeyboard()
    {
        QSignalSpy firstFrame(m_player, &VideoPlayer::firstFrameShown);
        QSignalSpy failed(m_player, &VideoPlayer::failed);
        m_player->open(QUrl::fromLocalFile(m_video));
        // Opening loads the duration into the label while the position stays at 0 and the button
        // still offers Play.
        QTRY_COMPARE(timeLabel(), u"0:00 / 0:05"_s);
        QCOMPARE(m_player->position(), 0);
        QCOMPARE(playButton()->toolTip(), u"Play (Space)"_s);

        QWidget *surface = m_player->widget();
        surface->setFocus();
        QTest::keyClick(surface, Qt::Key_Space);
        // The first frame may take up to 10 s, and exactly one firstFrameShown is expected.
        QTRY_COMPARE_WITH_TIMEOUT(firstFrame.size(), 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(m_player->position() > 0, 10000);
        QCOMPARE(playButton()->toolTip(), u"Pause (Space)"_s);
        QTest::keyClick(surface, Qt::Key_Space);
        QTRY_COMPARE(playButton()->toolTip(), u"Play (Space)"_s);
        const qint64 paused = m_player->position();

        // → and ← move 10 s, within the video.
        QTest::keyClick(surface, Qt::Key_Right);
        // Right from the paused point cannot go past five seconds, yet the position grows; Left
        // from there clamps at 0.
        QTRY_VERIFY(m_player->position() > paused);
        QTest::keyClick(surface, Qt::Key_Left);
        QTRY_COMPARE(m_player->position(), 0);
        // The position is in milliseconds: 2500 shows as 0:02, with the seconds rounded down.
        m_player->setPosition(2500);
        QTRY_COMPARE(timeLabel(), u"0:02 / 0:05"_s);
        // Seeking does not emit firstFrameShown again.
        QCOMPARE(firstFrame.size(), 1);
        QVERIFY(failed.isEmpty());
    }

    void goesFullScreenAndBack()
    {
        m_player->open(QUrl::fromLocalFile(m_video));
        QWidget *surface = m_player->widget();
        surface->setFocus();
        // F moves the surface out into its own full-screen window; Escape puts it back under
        // m_window.
        QTest::keyClick(surface, Qt::Key_F);
        QVERIFY(surface->isWindow());
        QTRY_VERIFY(surface->windowState() & Qt::WindowFullScreen);
        QTest::keyClick(surface, Qt::Key_Escape);
        QVERIFY(!surface->isWindow());
        QCOMPARE(surface->parentWidget(), m_window.get());
        QTest::mouseClick(m_player->widget()->findChild<QToolButton *>(u"videoFullScreen"_s), Qt::LeftButton);
        QVERIFY(surface->isWindow());
        QTest::keyClick(surface, Qt::Key_F);
        QVERIFY(!surface->isWindow());
    }

    // A source opened while another plays starts stopped, and the controls say so.
    void aNewSourceStartsStopped()
    {
        QSignalSpy firstFrame(m_player, &VideoPlayer::firstFrameShown);
        m_player->open(QUrl::fromLocalFile(m_video));
        m_player->play();
        QTRY_COMPARE_WITH_TIMEOUT(firstFrame.size(), 1, 10000);
        QTRY_COMPARE(playButton()->toolTip(), u"Pause (Space)"_s);

        m_player->open(QUrl::fromLocalFile(m_video));
        // Reopening resets the button to Play at once, without waiting; playing again brings the
        // second firstFrameShown.
        QCOMPARE(playButton()->toolTip(), u"Play (Space)"_s);
        QTRY_COMPARE(timeLabel(), u"0:00 / 0:05"_s);
        m_player->play();
        QTRY_COMPARE_WITH_TIMEOUT(firstFrame.size(), 2, 10000);
        QTRY_COMPARE(playButton()->toolTip(), u"Pause (Space)"_s);
    }

    void saysOnceWhatCannotBePlayed_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not a video") << QByteArray("this is not a video at all, only text");
        // An empty row writes no file, so the player is given a path that does not exist.
        QTest::newRow("missing") << QByteArray();
    }

    void saysOnceWhatCannotBePlayed()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"class.webm"_s);
        if (!bytes.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        QSignalSpy failed(m_player, &VideoPlayer::failed);
        QSignalSpy firstFrame(m_player, &VideoPlayer::firstFrameShown);
        m_player->open(QUrl::fromLocalFile(path));
        m_player->play();
        // Exactly one failed signal, though both open and play ran on the bad source.
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 10000);
        const QString message = failed.constFirst().at(0).toString();
        // The message must be a short sentence: it ends with a full stop and has fewer than 80
        // characters.
        QVERIFY(message.endsWith(u'.'));
        QVERIFY(message.size() < 80);
        QVERIFY(firstFrame.isEmpty());

        // The next source plays again.
        m_player->open(QUrl::fromLocalFile(m_video));
        m_player->play();
        QTRY_COMPARE_WITH_TIMEOUT(firstFrame.size(), 1, 10000);
        QCOMPARE(failed.size(), 1);
    }

private:
    // Both helpers find the controls by object name and return null when the name is not there.
    QString timeLabel() const { return m_player->widget()->findChild<QLabel *>(u"videoTime"_s)->text(); }
    QToolButton *playButton() const { return m_player->widget()->findChild<QToolButton *>(u"videoPlay"_s); }

    // Holds the encoded video for the whole run and is removed with the test object.
    QTemporaryDir m_dir;
    QString m_video;
    std::unique_ptr<QWidget> m_window;
    QPointer<VideoPlayer> m_player;
};

QTEST_MAIN(TstVideoPlayerModule)
#include "tst_video_player_module.moc"
