// The offline library against real files and a real qn-service: the page
// lists the download index in order with a card per entry, deletes an entry
// at once, opens a downloaded note in the document viewer and a downloaded
// class in the player (with the service stopped), and copes with an entry
// whose file was removed outside the application.

#include "core/services/download_service.h"
#include "e2e/screen_harness.h"
#include "fixtures/await_result.h"
#include "fixtures/fake_platform.h"
#include "platform/platform_registry.h"
#include "platform/video_player.h"
#include "plugins/desktop_module.h"
#include "ui/home/home_routes.h"
#include "ui/library/download_card.h"
#include "ui/library/downloaded_video_view.h"
#include "ui/library/downloads.h"
#include "ui/navigation/w_router_pp.h"
#include "ui/study/study_routes.h"
#include "ui/widgets/toast.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Writes a PDF with the given number of pages, each marked "Page N", and returns the path so it
// can be used inline. The writer already starts with one page, so newPage is called only before
// the second and later pages. The painter and writer are destroyed when the function returns, so
// the file is complete by the time the caller uses the path.
QString makePdf(const QString &path, int pages)
{
    QPdfWriter writer(path);
    QPainter painter(&writer);
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            writer.newPage();
        painter.drawText(QPointF(200, 400), u"Page %1"_s.arg(i + 1));
    }
    return path;
}

// Writes the bytes and returns the path. The path comes back even if the file could not be opened.
QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

// Collects every descendant label that has text and is not hidden, in findChildren order. The card
// and page tests compare against that exact order, so it matters.
QStringList labelTexts(const QWidget *widget)
{
    QStringList texts;
    for (const QLabel *label : widget->findChildren<QLabel *>())
        if (!label->text().isEmpty() && !label->isHidden())
            texts.append(label->text());
    return texts;
}

// Returns the first non-empty value of key among the records in the page's "data" array. If "data"
// is absent it falls back to an empty array, which gives an empty string.
QString first(const Json &page, const char *key)
{
    const Json data = page.value("data", Json::array());
    for (const Json &record : data) {
        QString value = ScreenHarness::text(record, key);
        if (!value.isEmpty())
            return value;
    }
    return {};
}

// Stands in for the document viewer, which the library opens by route.
struct ViewNoteProbe
{
    // One route per note the library asked to open, in order. It is cleared before each test.
    QList<Route> opened;

    void install()
    {
        // Registers the view-note route to record the route and build a blank widget instead of
        // the real viewer. The lambda captures this, so the probe must live as long as the
        // registration; as a member of the test object it lasts the whole run.
        ScreenFactory::registerRoute(StudyRoutes::viewNoteName(), [this](const Route &route) {
            opened.append(route);
            return new QWidget;
        });
    }
};

} // namespace

// The test functions share one harness started once with the demo service. init resets the harness
// and the documents folder before each one. The last function stops the service, so it must stay
// last.
class TstLibrary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The fake platform supplies the documents folder the downloads live in. The PDF view and
    // video player come from the desktop modules at paths fixed at build time. Every video player
    // the application asks for is built by the module.
    void initTestCase()
    {
        QnServiceProcess::Options demo;
        demo.demo = true;
        m_ui = std::make_unique<ScreenHarness>(demo);
        QString error;
        QVERIFY2(m_ui->start(&error), qPrintable(error));
        m_platform = std::make_unique<FakePlatform>();
        DesktopModule::pdfView().setPath(QStringLiteral(QUENLO_PDF_VIEW_MODULE));
        DesktopModule::videoPlayer().setPath(QStringLiteral(QUENLO_VIDEO_PLAYER_MODULE));
        PlatformRegistry::setVideoPlayerFactory(
            [](QWidget *parent) { return DesktopModule::videoPlayer().createVideoPlayer(parent); });
        m_viewNote.install();
    }

    // The harness is reset under the test's name. The documents folder is wiped and recreated so
    // no file from an earlier test can satisfy a later one.
    void init()
    {
        m_ui->reset(QString::fromLatin1(QTest::currentTestFunction()));
        m_viewNote.opened.clear();
        QDir(documents()).removeRecursively();
        QDir().mkpath(documents());
    }

    // The harness goes first, then the player factory is cleared, then the fake platform that
    // provides the documents folder.
    void cleanupTestCase()
    {
        m_ui.reset();
        PlatformRegistry::setVideoPlayerFactory({});
        m_platform.reset();
    }

    // Three entries are stored in this order: a note, a class with no note text, and a note whose
    // link has ".pdf" in the middle. The cards must appear in the same order, and the tooltips
    // show which open as documents and which play.
    void listsTheIndexInOrderWithADocumentOrAPlaySymbol()
    {
        const QString note = makePdf(documents() + u"/graphs.pdf"_s, 2);
        const QString video = writeFile(documents() + u"/class.webm"_s, "not played here");
        const QString viewer = makePdf(documents() + u"/view"_s, 1);
        store({entry(note, u"https://media.example/notes/graphs.pdf"_s, u"Graph theory"_s),
               entry(video, u"https://media.example/videos/class.webm"_s, QString()),
               // ".pdf" in the middle of the link still makes a document.
               entry(viewer, u"https://media.example/notes/trees.pdf/view"_s, u"Trees"_s)});

        auto *page = qobject_cast<Downloads *>(m_ui->show(Route(HomeRoutes::downloadsName())));
        QVERIFY(page);
        const QList<DownloadCard *> cards = page->cards();
        QCOMPARE(cards.size(), 3);
        QCOMPARE(cards[0]->download().path(), note);
        QCOMPARE(cards[1]->download().path(), video);
        QCOMPARE(cards[2]->download().path(), viewer);
        QCOMPARE(labelTexts(cards[0]),
                 (QStringList{u"Computer Science"_s, u"Semester 3"_s, u"Data Structures"_s, u"Graphs"_s,
                              u"Graph theory"_s}));
        QCOMPARE(cards[0]->openButton()->toolTip(), u"Open the note"_s);
        QCOMPARE(cards[1]->openButton()->toolTip(), u"Play the class"_s);
        QCOMPARE(cards[2]->openButton()->toolTip(), u"Open the note"_s);
        QVERIFY(labelTexts(page).contains(u"Downloads"_s));
        ScreenHarness::snap(page, u"library-downloads"_s);
    }

    // A null string means the index is never written (missing); the other rows store the text as
    // it stands.
    void anEmptyMissingOrDamagedIndexShowsTheTitleAlone_data()
    {
        QTest::addColumn<QString>("index");
        QTest::newRow("missing") << QString();
        QTest::newRow("empty text") << u""_s;
        QTest::newRow("empty list") << u"[]"_s;
        QTest::newRow("damaged") << u"[{\"path\": "_s;
    }

    // Whatever the index holds, the page must show no cards and only its title.
    void anEmptyMissingOrDamagedIndexShowsTheTitleAlone()
    {
        QFETCH(QString, index);
        if (!index.isNull())
            SharedPreferencesServices::setDownloadedNotes(index);
        auto *page = qobject_cast<Downloads *>(m_ui->show(Route(HomeRoutes::downloadsName())));
        QVERIFY(page);
        QVERIFY(page->cards().isEmpty());
        QCOMPARE(labelTexts(page), QStringList{u"Downloads"_s});
    }

    // The card is held by QPointer because the click may delete it, and the check accepts either
    // deleted or hidden. Afterwards the file is gone, the kept entry and file remain, the
    // service's list agrees, and the navigator recorded no confirmation.
    void deletingRemovesTheCardAtOnceWithoutAskingAndKeepsTheOthers()
    {
        const QString keep = makePdf(documents() + u"/keep.pdf"_s, 1);
        const QString gone = makePdf(documents() + u"/gone.pdf"_s, 1);
        store({entry(keep, u"https://media.example/keep.pdf"_s, u"Keep"_s),
               entry(gone, u"https://media.example/gone.pdf"_s, u"Gone"_s)});
        auto *page = qobject_cast<Downloads *>(m_ui->show(Route(HomeRoutes::downloadsName())));
        QVERIFY(page);
        QTRY_VERIFY(page->isVisible());
        QPointer<DownloadCard> card = page->cards().at(1);
        QTest::mouseClick(card->deleteButton(), Qt::LeftButton);
        QVERIFY(!card || !card->isVisible());
        QTRY_COMPARE(page->cards().size(), 1);
        QCOMPARE(page->cards().constFirst()->download().path(), keep);
        QVERIFY(!QFile::exists(gone));
        QVERIFY(QFile::exists(keep));
        const QList<DownloadModel> left = m_ui->home->downloads();
        QCOMPARE(left.size(), 1);
        QCOMPARE(left.constFirst().path(), keep);
        QVERIFY(m_ui->navigator.confirmations().isEmpty());
    }

    // The stored index is read before the files are removed, so it can be compared unchanged
    // later.
    void anEntryWhoseFileWasRemovedSaysSoAndStaysListed()
    {
        const QString note = makePdf(documents() + u"/removed.pdf"_s, 1);
        const QString video = writeFile(documents() + u"/removed.webm"_s, "x");
        store({entry(note, u"https://media.example/removed.pdf"_s, u"Removed"_s),
               entry(video, u"https://media.example/removed.webm"_s, QString())});
        // Kept as text to prove that clicking on cards with missing files rewrites nothing in the
        // index.
        const QString index = SharedPreferencesServices::downloadedNotes();
        QVERIFY(QFile::remove(note));
        QVERIFY(QFile::remove(video));

        auto *page = qobject_cast<Downloads *>(m_ui->show(Route(HomeRoutes::downloadsName())));
        QVERIFY(page);
        QTRY_VERIFY(page->isVisible());
        QCOMPARE(page->cards().size(), 2);
        // Each click must raise the missing-file toast and open nothing. The page stays on top and
        // the probe records no note.
        for (DownloadCard *card : page->cards()) {
            QVERIFY(card->findChild<QLabel *>(u"missingFile"_s));
            QTest::mouseClick(card, Qt::LeftButton);
            QTRY_VERIFY(Toast::current(page));
            QCOMPARE(Toast::current(page)->text(), DownloadCard::missingFileMessage());
        }
        QCOMPARE(m_ui->router.top(), page);
        QVERIFY(m_viewNote.opened.isEmpty());
        // Nothing in the index is lost.
        QCOMPARE(SharedPreferencesServices::downloadedNotes(), index);

        // Deleting the entry removes it, the missing file skipped.
        QTest::mouseClick(page->cards().constFirst()->deleteButton(), Qt::LeftButton);
        // Deleting the note while its file is missing still drops it, so the video entry is the
        // one left.
        QTRY_COMPARE(page->cards().size(), 1);
        QCOMPARE(m_ui->home->downloads().constFirst().path(), video);

        // Reached by its route all the same, the player says what is wrong instead of playing.
        auto *player = qobject_cast<DownloadedVideoView *>(
            m_ui->show(StudyRoutes::downloadedVideo(m_ui->home->downloads().constFirst())));
        QVERIFY(player);
        QCOMPARE(player->message(), DownloadCard::missingFileMessage());
    }

    // An entry with an empty path still opens the player. The player shows no message and stays at
    // position zero.
    void anEntryWithoutAPathOpensAPlayerThatPlaysNothing()
    {
        store({entry(QString(), u"https://media.example/videos/unknown"_s, QString())});
        auto *page = qobject_cast<Downloads *>(m_ui->show(Route(HomeRoutes::downloadsName())));
        QVERIFY(page);
        QTRY_VERIFY(page->isVisible());
        QTest::mouseClick(page->cards().constFirst()->openButton(), Qt::LeftButton);
        QTRY_VERIFY(m_ui->top<DownloadedVideoView>());
        auto *view = m_ui->top<DownloadedVideoView>();
        QVERIFY(view->player());
        QVERIFY(view->message().isEmpty());
        QCOMPARE(view->player()->position(), 0);
    }

    // Runs last: it stops the service.
    void downloadedNotesAndClassesOpenWithTheServiceStopped()
    {
        // The note and class links come from the demo service's data. The class link must be
        // served from the service's uploads, so the download really fetches it.
        const Json notes = m_ui->service.getJson(u"rest/notes"_s);
        const Json chapters = m_ui->service.getJson(u"rest/chapters"_s);
        const QString pdfLink = first(notes, "pdf_link");
        const QString videoLink = first(chapters, "video_link");
        QVERIFY2(pdfLink.startsWith(u"http"_s), qPrintable(pdfLink));
        QVERIFY2(videoLink.startsWith(m_ui->service.uploadsUrl()), qPrintable(videoLink));
        DownloadService *downloads = m_ui->home->downloadService();
        // Both files are downloaded while the service runs. The same labels come back later
        // through the viewer's route.
        const Result<QString> note = fixtures::awaitResult(
            downloads->downloadFile({u"Arrays"_s, u""_s, u"Computer Science"_s, u"Lecture notes"_s,
                                     u"Semester 3"_s, u"Data Structures"_s, pdfLink}));
        QVERIFY2(note, qPrintable(note.error()));
        const Result<QString> video = fixtures::awaitResult(
            downloads->downloadFile({u"Arrays"_s, u"Data Structures"_s, u"Computer Science"_s, u""_s,
                                     u"Semester 3"_s, u"Data Structures"_s, videoLink}));
        QVERIFY2(video, qPrintable(video.error()));
        // Once the service is stopped (waiting up to 5000 ms), opening anything below can only use
        // the local files.
        QVERIFY(m_ui->service.stop(5000));

        auto *page = qobject_cast<Downloads *>(m_ui->show(Route(HomeRoutes::downloadsName())));
        QVERIFY(page);
        QTRY_VERIFY(page->isVisible());
        QCOMPARE(page->cards().size(), 2);

        // The note: the document viewer with the entry's labels, its link and no sharing.
        QTest::mouseClick(page->cards().at(0), Qt::LeftButton);
        // The note opens through the probe once. Its route carries the download's link and labels,
        // with no course and no sharing.
        QCOMPARE(m_viewNote.opened.size(), 1);
        const DownloadRequest opened = StudyRoutes::noteOf(m_viewNote.opened.constFirst());
        QCOMPARE(opened.url, pdfLink);
        QCOMPARE(opened.note, u"Lecture notes"_s);
        QCOMPARE(opened.chapter, u"Arrays"_s);
        QCOMPARE(opened.course, QString());
        QVERIFY(!StudyRoutes::shareOf(m_viewNote.opened.constFirst()));
        // The viewer is popped so the page is back on top before the class card is clicked.
        WRouterPP::pop(m_ui->router.top());
        QTRY_COMPARE(m_ui->router.top(), page);

        // The class: played from the local file at once.
        QTest::mouseClick(page->cards().at(1)->openButton(), Qt::LeftButton);
        QTRY_VERIFY(m_ui->top<DownloadedVideoView>());
        auto *view = m_ui->top<DownloadedVideoView>();
        QVERIFY(view->player());
        // Playback counts as started once the position moves past zero, allowing up to 15 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(view->player()->position() > 0, 15000);
        QVERIFY(view->message().isEmpty());
        ScreenHarness::snap(view, u"library-downloaded-video"_s);

        // Leaving the page releases the player.
        QPointer<VideoPlayer> player = view->player();
        // The QPointer turns null once popping the view destroys its player.
        WRouterPP::pop(view);
        QTRY_VERIFY(!player);
    }

private:
    // The fake platform's documents folder. The files are written here, and init empties it.
    QString documents() const { return m_platform->documents.path; }

    // Builds an entry with shared course labels. The second argument is filled only when the note
    // text is empty, as for the class entries.
    static DownloadModel entry(const QString &path, const QString &url, const QString &note)
    {
        return DownloadModel(path, note.isEmpty() ? u"Data Structures"_s : QString(), u"Computer Science"_s,
                             u"Data Structures"_s, u"Semester 3"_s, u"Graphs"_s, note, url);
    }

    // Saves the whole list through the download service and waits for it. An error fails the test
    // with the service's message.
    void store(const QList<DownloadModel> &entries)
    {
        const Result<void> stored =
            fixtures::awaitResult(m_ui->home->downloadService()->saveDownloads(entries));
        QVERIFY2(stored, qPrintable(stored.error()));
    }

    // Owns the harness, including its service and router. It is reset before the fake platform
    // goes away.
    std::unique_ptr<ScreenHarness> m_ui;
    std::unique_ptr<FakePlatform> m_platform;
    ViewNoteProbe m_viewNote;
};

QTEST_MAIN(TstLibrary)
#include "tst_library.moc"
