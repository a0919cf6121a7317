// The study screens against a real qn-service, driven as a user would: a
// subject's page with its three tabs and the requests each drawing sends,
// the recorded class at its top (played, locked, or handed to the system),
// the chapter's page, the note cards and the document viewer, with downloads
// into a real documents folder. The document viewer and the video player are
// platform modules; small recording stand-ins take their place here.

#include "core/services/download_service.h"
#include "e2e/screen_harness.h"
#include "fixtures/await_result.h"
#include "fixtures/catalogue_records.h"
#include "fixtures/fake_platform.h"
#include "fixtures/service_spy.h"
#include "platform/pdf_view.h"
#include "platform/platform_registry.h"
#include "platform/video_player.h"
#include "ui/home/home_routes.h"
#include "ui/navigation/w_router_pp.h"
#include "ui/study/chapter_card.h"
#include "ui/study/chapter_details.h"
#include "ui/study/chapters_page.h"
#include "ui/study/circular_progress.h"
#include "ui/study/locked_class_box.h"
#include "ui/study/note_card.h"
#include "ui/study/resume_points.h"
#include "ui/study/study_routes.h"
#include "ui/study/video_view.h"
#include "ui/study/view_note.h"
#include "ui/theme/top_bar.h"
#include "ui/widgets/modal_overlay.h"
#include "ui/widgets/no_data_widget.h"
#include "ui/widgets/paged_list.h"
#include "ui/widgets/toast.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QUuid>

using namespace Qt::StringLiterals;
using fixtures::course;
using fixtures::department;
using fixtures::s;
using fixtures::semester;

namespace {

// Fixed identifiers let the seeded records be linked to each other and read back by the same
// values in every slot.
const QString kDepartment = u"d4000000-0000-4000-8000-000000000001"_s;
const QString kSemester = u"e4000000-0000-4000-8000-000000000001"_s;
const QString kStructures = u"f4000000-0000-4000-8000-000000000001"_s; // free first chapter, notes, MCQ
const QString kPhysics = u"f4000000-0000-4000-8000-000000000002"_s; // paid first chapter
const QString kChemistry = u"f4000000-0000-4000-8000-000000000003"_s; // nothing
const QString kArrays = u"0c400000-0000-4000-8000-000000000001"_s;
const QString kStacks = u"0c400000-0000-4000-8000-000000000002"_s;
const QString kTrees = u"0c400000-0000-4000-8000-000000000003"_s;
const QString kOptics = u"0c400000-0000-4000-8000-000000000004"_s;
const QString kStudent = u"a4000000-0000-4000-8000-000000000001"_s;
const QString kAdmin = u"a4000000-0000-4000-8000-000000000002"_s;
// Milliseconds in a day, 24 × 60 × 60 × 1000 = 86,400,000, used for subscription start and expiry
// times.
constexpr qint64 kDay = 24LL * 60 * 60 * 1000;

// findChildren searches all descendants, so labels nested in layouts are included; empty labels
// are skipped.
QStringList labelTexts(const QWidget *widget)
{
    QStringList texts;
    for (const QLabel *label : widget->findChildren<QLabel *>())
        if (!label->text().isEmpty())
            texts.append(label->text());
    return texts;
}

// Keeps only the cards of one type, in page order; qobject_cast skips cards of other types.
template<typename Card>
QList<Card *> cardsOf(const QList<PressableCard *> &cards)
{
    QList<Card *> typed;
    for (PressableCard *card : cards)
        if (auto *c = qobject_cast<Card *>(card))
            typed.append(c);
    return typed;
}

// Shows the document's bytes when they start as a PDF does; twelve pages.
class RecordingPdfView : public PdfView
{
    Q_OBJECT
public:
    explicit RecordingPdfView(QWidget *parent) : PdfView(parent), m_widget(new QLabel(u"document"_s, parent))
    {}
    QWidget *widget() const override { return m_widget; }
    // Every call is kept, readable or not, so tests can count reopenings. Only bytes starting with
    // the PDF header make the document readable and give it twelve pages.
    bool open(const QByteArray &bytes) override
    {
        opened.append(bytes);
        m_readable = bytes.startsWith("%PDF-");
        return m_readable;
    }
    int pageCount() const override { return m_readable ? 12 : 0; }
    int currentPage() const override { return m_page; }
    // Records only the pages the viewer asks for. scrollTo below changes the page without adding
    // to this list, so wentTo separates a viewer's jump from the reader's scrolling.
    void goToPage(int page) override
    {
        wentTo.append(page);
        m_page = page;
    }
    // The reader scrolls.
    void scrollTo(int page)
    {
        m_page = page;
        // The signal a real viewer sends when the reader scrolls; the reopening slot relies on it
        // to have page 7 remembered.
        Q_EMIT currentPageChanged(page);
    }
    QList<QByteArray> opened;
    QList<int> wentTo;

private:
    QWidget *m_widget;
    bool m_readable = false;
    int m_page = 0;
};

// Records sources, seeks and play calls without decoding anything, so seeded files that are not
// real videos still open.
class RecordingVideoPlayer : public VideoPlayer
{
    Q_OBJECT
public:
    explicit RecordingVideoPlayer(QWidget *parent) : VideoPlayer(parent), m_widget(new QWidget(parent)) {}
    QWidget *widget() const override { return m_widget; }
    void open(const QUrl &source) override { opened.append(source); }
    qint64 position() const override { return m_position; }
    // Seeks asked for by the view are recorded here. playTo below moves the position and emits
    // positionChanged without recording it, as playback would.
    void setPosition(qint64 milliseconds) override
    {
        positions.append(milliseconds);
        m_position = milliseconds;
    }
    void play() override { ++plays; }
    void pause() override {}
    void playTo(qint64 milliseconds)
    {
        m_position = milliseconds;
        Q_EMIT positionChanged(milliseconds);
    }
    QList<QUrl> opened;
    QList<qint64> positions;
    int plays = 0;

private:
    QWidget *m_widget;
    qint64 m_position = 0;
};

// Stands in for the content form: keeps the route it was opened with and closes as if saved.
struct FormProbe
{
    QList<Route> opened;
    QPointer<QWidget> screen;

    // The factory lambda captures this, which is the m_forms member. init assigns a fresh probe to
    // that same member, so the registered factory always writes into the current one. screen is a
    // QPointer, so it turns null once the form is deleted.
    void install()
    {
        ScreenFactory::registerRoute(HomeRoutes::contentFormName(), [this](const Route &route) {
            opened.append(route);
            auto *page = new QWidget;
            screen = page;
            return page;
        });
    }
};

} // namespace

// Slots run in declaration order and share the harness, spy and platform fake built in
// initTestCase. init resets the harness and empties the fakes before each slot, and the slot that
// stops the service must stay last.
class TestStudyPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_ui = std::make_unique<ScreenHarness>();
        QString error;
        QVERIFY2(m_ui->start(&error), qPrintable(error));
        // The spy sits in front of the service and its address replaces the API base, so every
        // request the screens send is recorded. Media links still point at the service's uploads
        // folder.
        m_spy = std::make_unique<ServiceSpy>(m_ui->service);
        QVERIFY(m_spy->start());
        InstallationSettings settings = InstallationSettings::current();
        settings.apiBaseUrl = m_spy->baseUrl();
        settings.ownMediaPrefix = m_ui->service.uploadsUrl();
        InstallationSettings::setCurrent(settings);
        m_platform = std::make_unique<FakePlatform>();
        PlatformRegistry::setPdfViewFactory([this](QWidget *parent) {
            auto *view = new RecordingPdfView(parent);
            m_pdfs.append(view);
            return view;
        });
        PlatformRegistry::setVideoPlayerFactory([this](QWidget *parent) {
            auto *player = new RecordingVideoPlayer(parent);
            m_players.append(player);
            return player;
        });

        QVERIFY(m_ui->put(u"departments"_s, {{"id", s(kDepartment)}, {"name", "Computer Engineering"}}));
        QVERIFY(m_ui->put(u"semesters"_s,
                          {{"id", s(kSemester)},
                           {"department_id", s(kDepartment)},
                           {"name", "Semester 3"},
                           {"price", 250},
                           {"subscription_month", 6}}));
        for (const auto &[id, name] : {std::pair{kStructures, "Data Structures"},
                                       std::pair{kPhysics, "Physics"}, std::pair{kChemistry, "Chemistry"}})
            QVERIFY(m_ui->put(u"subjects"_s,
                              {{"id", s(id)},
                               {"semester_id", s(kSemester)},
                               {"name", name},
                               {"description", "Lectures and notes"}}));
        // Stored out of order: the page shows them by name.
        QVERIFY(
            putChapter(kTrees, kStructures, "3. Trees", false, u"https://videos.example/watch?v=trees"_s));
        // Arrays is the only free chapter, and its file holds plain text; the recording player
        // never decodes it.
        QVERIFY(
            putChapter(kArrays, kStructures, "1. Arrays", true, media("arrays.mp4", "not really a video")));
        QVERIFY(
            putChapter(kStacks, kStructures, "2. Stacks", false, u"https://videos.example/watch?v=stacks"_s));
        QVERIFY(putChapter(kOptics, kPhysics, "1. Optics", false, media("optics.mp4", "video")));
        // Notes 1 and 2 belong to Arrays and note 3 to Stacks, whose file is not a PDF. Note 4 has
        // no chapter and is the MCQ paper. Only notes 1 and 4 may be shared.
        QVERIFY(putNote(1, kArrays, "Arrays notes", media("arrays.pdf", "%PDF-1.4 arrays"), true, false));
        QVERIFY(
            putNote(2, kArrays, "Linked lists notes", media("lists.pdf", "%PDF-1.4 lists"), false, false));
        QVERIFY(putNote(3, kStacks, "Stacks notes", media("broken.pdf", "<html>not a document</html>"), false,
                        false));
        QVERIFY(putNote(4, QString(), "Model paper", media("paper.pdf", "%PDF-1.4 paper"), true, true));
        m_ui->seedUser({{"id", s(kStudent)}, {"name", "Asha"}, {"phone", "+919876500031"}});
        m_ui->seedUser({{"id", s(kAdmin)}, {"name", "Staff"}, {"phone", "+919876500032"}, {"is_admin", 1}});
        // Any failed seedUser call shows up in this counter; it must stay zero for the fixtures to
        // be complete.
        QCOMPARE(m_ui->seedFailures, 0);
    }

    void cleanupTestCase()
    {
        // The spy was built on the harness's service, so it is destroyed before the harness.
        m_spy.reset();
        m_ui.reset();
        m_platform.reset();
    }

    void init()
    {
        // The harness is reset with the slot's name, the fakes are emptied and the student signs
        // in. The spy's log is cleared last, so request counts in a slot start after sign-in.
        m_ui->reset(QString::fromLatin1(QTest::currentTestFunction()));
        m_forms = FormProbe();
        m_platform->share.texts.clear();
        m_platform->share.files.clear();
        m_platform->urlLauncher.opened.clear();
        signInAs(kStudent);
        m_spy->clearRequests();
    }

    // Every drawing asks for the chapters (with their notes), the notes and
    // the MCQ papers, one after the other; each tab shows its own.
    void tabsAndTheRequestsOfEachDrawing()
    {
        ChaptersPage *page = openChapters(kStructures);
        QCOMPARE(page->topBar()->title(), u"Data Structures"_s);
        const QList<ChapterCard *> chapters = cardsOf<ChapterCard>(page->cards());
        QCOMPARE(chapters.size(), 3);
        QStringList names;
        for (const ChapterCard *card : chapters)
            names.append(card->chapter().name());
        QCOMPARE(names, (QStringList{u"1. Arrays"_s, u"2. Stacks"_s, u"3. Trees"_s}));
        // The counts follow the seeded notes: Arrays has two, Stacks one and Trees none.
        QCOMPARE(chapters[0]->notesLabel()->text(), u"2+ Notes "_s);
        QCOMPARE(chapters[1]->notesLabel()->text(), u"1+ Notes "_s);
        QCOMPARE(chapters[2]->notesLabel()->text(), u"0+ Notes "_s);

        // One drawing sends three requests in order. First comes the chapters request, 100 per
        // page, sorted by name and naming notes.chapter_id. Then come a GET for the notes
        // (is_mcq=0, sorted by description) and a GET for the MCQ papers (is_mcq=1).
        QCOMPARE(m_spy->count("PATCH", "rest/chapters"), 1);
        QCOMPARE(m_spy->count("GET", "rest/notes"), 2);
        const QList<ServiceSpy::Request> sent = m_spy->requests();
        QCOMPARE(sent.size(), 3);
        QVERIFY(sent[0].query.contains("per_page=100") && sent[0].query.contains("page=1"));
        QVERIFY(sent[0].query.contains("sort_by=chapters.name"));
        QVERIFY(sent[0].query.contains("notes.chapter_id"));
        QVERIFY(sent[1].query.contains("is_mcq=0") && sent[1].query.contains("sort_by=notes.description"));
        QVERIFY(sent[2].query.contains("is_mcq=1"));

        m_spy->clearRequests();
        QTest::mouseClick(page->tabButton(DataType::Note), Qt::LeftButton);
        // loading is already true right after the click, before any answer arrives.
        QVERIFY(page->loading());
        QTRY_VERIFY(!page->loading());
        QCOMPARE(page->selectedTab(), DataType::Note);
        // The notes tab lists all three non-MCQ notes of the subject in description order.
        QCOMPARE(descriptions(page),
                 (QStringList{u"Arrays notes"_s, u"Linked lists notes"_s, u"Stacks notes"_s}));
        ScreenHarness::snap(m_ui->router.window(), u"chapters_notes"_s);

        QTest::mouseClick(page->tabButton(DataType::Chapter), Qt::LeftButton);
        QTRY_VERIFY(!page->loading());
        // Notes and back: three requests for each of the two drawings.
        QCOMPARE(m_spy->requests().size(), 6);
        QCOMPARE(cardsOf<ChapterCard>(page->cards()).size(), 3);

        QTest::mouseClick(page->tabButton(DataType::MCQ), Qt::LeftButton);
        QTRY_VERIFY(!page->loading());
        QCOMPARE(descriptions(page), QStringList{u"Model paper"_s});
        // A student never sees the add button, on any tab.
        QVERIFY(!page->addButton()->isVisible());
    }

    // Drawings that follow each other quickly show only the latest one's answers.
    void onlyTheLatestDrawingIsShown()
    {
        ChaptersPage *page = openChapters(kStructures);
        QSignalSpy drawn(page, &ChaptersPage::drawn);
        // Two selections back to back start two drawings. After loading ends, processEvents lets
        // any late answer through, and drawn must still have fired once, with the MCQ tab's
        // content.
        page->selectTab(DataType::Note);
        page->selectTab(DataType::MCQ);
        QTRY_VERIFY(!page->loading());
        QCoreApplication::processEvents();
        QCOMPARE(drawn.size(), 1);
        QCOMPARE(descriptions(page), QStringList{u"Model paper"_s});
    }

    // The alphabetically first chapter is free: it plays for a student without
    // a subscription, while the other chapters are locked.
    void freeFirstChapterPlaysWithoutSubscription()
    {
        ChaptersPage *page = openChapters(kStructures);
        // The top of the page shows the chapter first by name, 1. Arrays. It is free and hosted
        // under the service's uploads, so it gets a player with that file as its source.
        auto *video = qobject_cast<VideoView *>(page->recordedClass());
        QVERIFY(video);
        QVERIFY(video->ownHosted());
        QVERIFY(video->player());
        QCOMPARE(video->source(), QUrl(m_ui->service.uploadsUrl() + u"arrays.mp4"_s));
        QCOMPARE(video->video().course, u"Data Structures"_s);
        QCOMPARE(video->video().chapter, u"1. Arrays"_s);
        auto *player = static_cast<RecordingVideoPlayer *>(video->player());
        // The player is given the source but not started.
        QCOMPARE(player->plays, 0);
        ScreenHarness::snap(m_ui->router.window(), u"chapters_1280"_s);
        // Snapshots at 1280 and 800 pixels wide; the width is restored for later slots.
        m_ui->router.resize(800, 720);
        ScreenHarness::snap(m_ui->router.window(), u"chapters_800"_s);
        m_ui->router.resize(1280, 720);

        const QList<ChapterCard *> chapters = cardsOf<ChapterCard>(page->cards());
        QVERIFY(!chapters[0]->locked());
        QVERIFY(chapters[1]->locked() && chapters[1]->findChild<QLabel *>(u"lock"_s));
        // A locked card shows a toast and leaves the router where it was.
        QTest::mouseClick(chapters[1], Qt::LeftButton);
        QTRY_VERIFY(Toast::current(page));
        QCOMPARE(Toast::current(page)->text(), u"You don't have access to this content !"_s);
        QCOMPARE(m_ui->router.top(), page);

        // The free chapter's page: its class, its notes; the student may not read them.
        QTest::mouseClick(chapters[0], Qt::LeftButton);
        QTRY_VERIFY(m_ui->top<ChapterDetails>());
        auto *details = m_ui->top<ChapterDetails>();
        QCOMPARE(details->topBar()->title(), u"Data Structures"_s);
        QVERIFY(qobject_cast<VideoView *>(details->recordedClass()));
        // The notes list asks for Arrays' notes by chapter_id, 50 per page, and gets two.
        QTRY_COMPARE(details->notes()->model()->rowCount(), 2);
        QVERIFY(m_spy->requests().last().query.contains(
            QByteArray(QByteArray("chapter_id=") + kArrays.toLatin1())));
        QVERIFY(m_spy->requests().last().query.contains("per_page=50"));
        QTRY_VERIFY(details->notes()->card(0));
        auto *note = qobject_cast<NoteCard *>(details->notes()->card(0));
        // The note is locked for a student without a subscription, even in a free chapter. Its
        // viewer request names the chapter but no course.
        QVERIFY(note && note->locked());
        QCOMPARE(note->viewerRequest().chapter, u"1. Arrays"_s);
        QCOMPARE(note->viewerRequest().course, QString());
        QVERIFY(labelTexts(note).contains(u"PDF Pages"_s));
        ScreenHarness::snap(m_ui->router.window(), u"chapter_details_1280"_s);
        // Clicking a locked note shows a toast and stays on the chapter page.
        QTest::mouseClick(note, Qt::LeftButton);
        QTRY_VERIFY(Toast::current(details));
        QCOMPARE(m_ui->router.top(), details);
    }

    void expiredSubscriptionShowsTheLockBox_data()
    {
        QTest::addColumn<qint64>("expiresInDays");
        QTest::addColumn<bool>("locked");
        // -1 means the subscription ended a day ago; 30 means it runs for 30 more days.
        QTest::newRow("expired") << qint64(-1) << true;
        QTest::newRow("current") << qint64(30) << false;
    }

    void expiredSubscriptionShowsTheLockBox()
    {
        QFETCH(qint64, expiresInDays);
        QFETCH(bool, locked);
        // A fresh user with a new phone number, so the subscription below belongs to nobody else.
        const QString student = m_ui->seedUser({{"name", "Ravi"}, {"phone", m_ui->newPhone().toStdString()}});
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // The subscription began 60 days ago. For the expired row the expiry is now − 86,400,000
        // ms.
        QVERIFY(m_ui->put(u"subscriptions"_s,
                          {{"id", s(QUuid::createUuid().toString(QUuid::WithoutBraces))},
                           {"userId", s(student)},
                           {"semester_id", s(kSemester)},
                           {"time", now - 60 * kDay},
                           {"expiryTime", now + expiresInDays * kDay}}));
        signInAs(student);
        // Subscriptions are loaded before the page opens, so its lock decision sees them.
        QCoro::waitFor(m_ui->home->loadSubscriptions());
        ChaptersPage *page = openChapters(kPhysics);
        // Physics' only chapter is paid. Without a current subscription a lock box takes the
        // video's place; with one, the video shows.
        QCOMPARE(qobject_cast<LockedClassBox *>(page->recordedClass()) != nullptr, locked);
        QCOMPARE(qobject_cast<VideoView *>(page->recordedClass()) != nullptr, !locked);
        if (locked)
            ScreenHarness::snap(m_ui->router.window(), u"chapters_locked"_s);
    }

    void subjectWithoutChapters()
    {
        // Chemistry has no chapters, so no recorded class is built and the placeholder shows; its
        // texts change with the tab.
        ChaptersPage *page = openChapters(kChemistry);
        QVERIFY(!page->recordedClass());
        QVERIFY(page->placeholder());
        QCOMPARE(page->placeholder()->title(), u"No recorded classes found !"_s);
        QCOMPARE(page->placeholder()->message(), u"No recorded classes were not added by teacher"_s);
        page->selectTab(DataType::MCQ);
        QTRY_VERIFY(!page->loading());
        QCOMPARE(page->placeholder()->title(), u"No mcq's found !"_s);
        ScreenHarness::snap(m_ui->router.window(), u"chapters_empty"_s);
    }

    // The add button opens the form of the selected tab's kind; a save draws the page again.
    void administratorAddsFromTheSelectedTab()
    {
        // The probe replaces the content form before the page can open it.
        m_forms.install();
        signInAs(kAdmin);
        ChaptersPage *page = openChapters(kStructures);
        QVERIFY(page->addButton()->isVisible());
        // An administrator gets the add button and a delete button on the cards.
        QVERIFY(cardsOf<ChapterCard>(page->cards())[0]->deleteButton());
        page->selectTab(DataType::MCQ);
        QTRY_VERIFY(!page->loading());
        // Requests are cleared after the MCQ drawing, so the three counted below come only from
        // the redraw after the save.
        m_spy->clearRequests();
        QTest::mouseClick(page->addButton(), Qt::LeftButton);
        QTRY_COMPARE(m_forms.opened.size(), 1);
        // The form route carries the selected tab's kind and the subject's id in its parameters.
        QCOMPARE(m_forms.opened[0].params()["type"].get<std::string>(), s(nameOf(DataType::MCQ)));
        QCOMPARE(m_forms.opened[0].params()["subject"]["id"].get<std::string>(), s(kStructures));
        // Popping with true closes the form as saved, which makes the page draw again.
        WRouterPP::pop(m_forms.screen, true);
        QTRY_COMPARE(m_spy->requests().size(), 3);
        QTRY_VERIFY(!page->loading());
    }

    void otherSitesOpenElsewhere()
    {
        // A link outside the service's uploads is not own-hosted. No player or download is
        // offered, only a button that hands the address to the platform URL launcher.
        VideoView video(DownloadRequest{{}, {}, {}, {}, {}, {}, u"https://videos.example/watch?v=stacks"_s});
        video.resize(800, 600);
        video.show();
        QVERIFY(!video.ownHosted());
        QVERIFY(!video.player());
        QVERIFY(!video.downloadButton());
        QVERIFY(video.openButton() && video.openButton()->isVisible());
        QCOMPARE(video.openButton()->text(), u"Open on Youtube"_s);
        QTest::mouseClick(video.openButton(), Qt::LeftButton);
        QCOMPARE(m_platform->urlLauncher.opened,
                 QList<QUrl>{QUrl(u"https://videos.example/watch?v=stacks"_s)});
    }

    // A kept class plays from its file, is never fetched again, and resumes where it stopped.
    void downloadedVideoPlaysFromItsFile()
    {
        // Own-hosted, so the view can download it. The entry made from this request gets Data
        // Structures as its course and no note.
        const DownloadRequest request{u"1. Arrays"_s,
                                      u"Data Structures"_s,
                                      u"Computer Engineering"_s,
                                      QString(),
                                      u"Semester 3"_s,
                                      u"Data Structures"_s,
                                      m_ui->service.uploadsUrl() + u"arrays.mp4"_s};
        {
            // Inside a block so this view is destroyed after playing to 73,000 ms; the second view
            // seeks to the position this one reached.
            VideoView video(request);
            video.show();
            QVERIFY(video.downloadButton()->isVisible());
            QCOMPARE(video.downloadButton()->text(), u"Download"_s);
            QTest::mouseClick(video.downloadButton(), Qt::LeftButton);
            QTRY_VERIFY(m_ui->home->downloadService()->isDownloaded(request.url));
            QTRY_COMPARE(video.downloadButton()->text(), u"Downloaded"_s);
            // The progress bar is hidden again once the download has finished.
            QVERIFY(!video.progressBar()->isVisible());
            static_cast<RecordingVideoPlayer *>(video.player())->playTo(73'000);
        }
        const auto entry = m_ui->home->downloadService()->getDownload(request.url);
        QVERIFY(entry);
        QCOMPARE(entry->course(), u"Data Structures"_s);
        QCOMPARE(entry->note(), QString());

        VideoView again(request);
        again.show();
        // The kept copy plays from its local file instead of the address, and the player is sought
        // exactly once, to 73,000 ms.
        QCOMPARE(again.source(), QUrl::fromLocalFile(entry->path()));
        QCOMPARE(static_cast<RecordingVideoPlayer *>(again.player())->positions, QList<qint64>{73'000});
        m_spy->clearRequests();
        // A second download only shows a toast: the list still holds one entry and the resume
        // point is unchanged.
        QTest::mouseClick(again.downloadButton(), Qt::LeftButton);
        QTRY_VERIFY(Toast::current(&again));
        QCOMPARE(Toast::current(&again)->text(), u"Video already downloaded !"_s);
        QCOMPARE(m_ui->home->downloads().size(), 1);
        QCOMPARE(ResumePoints::videoPosition(request.url), 73'000);
    }

    void noPlayerModuleSaysSo()
    {
        // With no factory the view has no player and says so. The recording factory is put back
        // right after show so later slots get players again.
        PlatformRegistry::setVideoPlayerFactory(nullptr);
        VideoView video(
            DownloadRequest{{}, {}, {}, {}, {}, {}, m_ui->service.uploadsUrl() + u"optics.mp4"_s});
        video.show();
        PlatformRegistry::setVideoPlayerFactory([this](QWidget *parent) {
            auto *player = new RecordingVideoPlayer(parent);
            m_players.append(player);
            return player;
        });
        QVERIFY(!video.player());
        QVERIFY(video.message()->isVisible());
        QVERIFY(video.message()->text().contains(u"cannot be played"_s));
    }

    void shareButtonOnlyWhenShareIsSet_data()
    {
        QTest::addColumn<int>("note");
        QTest::addColumn<bool>("shared");
        // Note 1 was seeded with share set and note 2 without.
        QTest::newRow("share set") << 1 << true;
        QTest::newRow("share not set") << 2 << false;
    }

    void shareButtonOnlyWhenShareIsSet()
    {
        QFETCH(int, note);
        QFETCH(bool, shared);
        const Note record = noteRecord(note);
        NoteCard card(semester(), department(), subject(kStructures), std::nullopt, record);
        card.show();
        // The share button exists only for a shareable note, both on the card and in the viewer
        // opened with the card's request.
        QCOMPARE(card.shareButton() != nullptr, shared);
        if (shared) {
            QTest::mouseClick(card.shareButton(), Qt::LeftButton);
            // Sharing from the card sends the PDF link as text.
            QTRY_COMPARE(m_platform->share.texts, QStringList{record.pdfLink()});
        }
        auto *viewer =
            qobject_cast<ViewNote *>(m_ui->show(StudyRoutes::viewNote(card.viewerRequest(), record.share())));
        QCOMPARE(viewer->shareButton() != nullptr, shared);
    }

    // Sharing before the note is kept asks for the download and sends nothing;
    // once downloaded, the file itself is offered.
    void shareAsksForTheDownloadFirst()
    {
        auto *viewer = openNote(1);
        QTRY_COMPARE(viewer->body(), ViewNote::Body::Document);
        QVERIFY(viewer->downloadButton()->isVisible());
        QVERIFY(!viewer->downloadedMark()->isVisible());
        QTest::mouseClick(viewer->shareButton(), Qt::LeftButton);
        // The dialog is found by object name under the window. A click near its top-left corner
        // closes it without sharing anything.
        auto *dialog = m_ui->router.window()->findChild<ModalOverlay *>(u"downloadFirstDialog"_s);
        QVERIFY(dialog && dialog->isVisible());
        QVERIFY(labelTexts(dialog).contains(u"Please download the note first to share it."_s));
        ScreenHarness::snap(m_ui->router.window(), u"view_note_share_first"_s);
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_VERIFY(!m_ui->router.window()->findChild<ModalOverlay *>(u"downloadFirstDialog"_s));
        QVERIFY(m_platform->share.files.isEmpty() && m_platform->share.texts.isEmpty());

        // After the download the viewer shows the downloaded mark and hides the download button.
        // Sharing then sends the file itself, named from the note's description plus .pdf.
        QTest::mouseClick(viewer->downloadButton(), Qt::LeftButton);
        QTRY_VERIFY(viewer->downloadedMark()->isVisible());
        QTRY_COMPARE(viewer->body(), ViewNote::Body::Document);
        QVERIFY(!viewer->downloadButton()->isVisible());
        QTest::mouseClick(viewer->shareButton(), Qt::LeftButton);
        QTRY_COMPARE(m_platform->share.files.size(), 1);
        const auto entry = m_ui->home->downloadService()->getDownload(noteRecord(1).pdfLink());
        QCOMPARE(m_platform->share.files[0].path, entry->path());
        QCOMPARE(m_platform->share.files[0].suggestedName, u"Arrays notes.pdf"_s);
        // openNote sends the note's description but no chapter, and the entry keeps them that way.
        QCOMPARE(entry->chapter(), QString());
        QCOMPARE(entry->note(), u"Arrays notes"_s);
    }

    // While any download runs the viewer shows its progress instead of the document.
    void downloadProgressReplacesTheDocument()
    {
        auto *viewer = openNote(1);
        QTRY_COMPARE(viewer->body(), ViewNote::Body::Document);
        QList<ViewNote::Body> bodies;
        // Records the body at each downloadingChanged, which fires twice here: once when the
        // download starts and once when it ends.
        connect(m_ui->home->downloadService(), &DownloadService::downloadingChanged, viewer,
                [&bodies, viewer] { bodies.append(viewer->body()); });
        QTest::mouseClick(viewer->downloadButton(), Qt::LeftButton);
        QTRY_COMPARE(bodies.size(), 2);
        QCOMPARE(bodies[0], ViewNote::Body::Progress);
        QCOMPARE(bodies[1], ViewNote::Body::Document);
    }

    void unreadableDocumentsSayWhy()
    {
        auto *viewer = openNote(3);
        QTRY_COMPARE(viewer->body(), ViewNote::Body::Message);
        QCOMPARE(viewer->message()->text(), u"This document cannot be opened."_s);
        QCOMPARE(viewer->retryButton()->text(), u"Try again"_s);
        ScreenHarness::snap(m_ui->router.window(), u"view_note_cannot_open"_s);
        RecordingPdfView *pdf = m_pdfs.last();
        QCOMPARE(pdf->opened.size(), 1);
        // Try again reopens the same bytes in the same viewer.
        QTest::mouseClick(viewer->retryButton(), Qt::LeftButton);
        QTRY_COMPARE(pdf->opened.size(), 2);
        QCOMPARE(pdf->opened[1], QByteArray("<html>not a document</html>"));

        // A kept copy that went missing is downloaded again from the message.
        const QString link = noteRecord(2).pdfLink();
        // Note 2 is downloaded directly through the download service, then its file is deleted, so
        // the entry still exists but points at nothing.
        const Result<QString> kept = fixtures::awaitResult(
            m_ui->home->downloadService()->downloadFile(DownloadRequest{{}, {}, {}, {}, {}, {}, link}));
        QVERIFY2(kept.ok(), qPrintable(kept.error()));
        const auto entry = m_ui->home->downloadService()->getDownload(link);
        QVERIFY(entry && QFile::remove(entry->path()));
        viewer = openNote(2);
        QTRY_COMPARE(viewer->body(), ViewNote::Body::Message);
        QVERIFY(viewer->message()->text().contains(u"missing or damaged"_s));
        QCOMPARE(viewer->retryButton()->text(), u"Download again"_s);
        // Download again fetches the file anew, the document opens, and the file is back at the
        // entry's path.
        QTest::mouseClick(viewer->retryButton(), Qt::LeftButton);
        QTRY_COMPARE(viewer->body(), ViewNote::Body::Document);
        QVERIFY(QFile::exists(entry->path()));
    }

    void noViewerModuleSaysSo()
    {
        // The factory is cleared only for this open and restored right after. The viewer then
        // names the missing document viewer and offers no retry.
        PlatformRegistry::setPdfViewFactory(nullptr);
        auto *viewer = openNote(1);
        QTRY_COMPARE(viewer->body(), ViewNote::Body::Message);
        PlatformRegistry::setPdfViewFactory([this](QWidget *parent) {
            auto *view = new RecordingPdfView(parent);
            m_pdfs.append(view);
            return view;
        });
        QVERIFY(viewer->message()->text().contains(u"document viewer"_s));
        QVERIFY(!viewer->retryButton()->isVisible());
    }

    void documentReopensWhereTheReaderLeftIt()
    {
        auto *viewer = openNote(4);
        QTRY_COMPARE(viewer->body(), ViewNote::Body::Document);
        // A first open jumps nowhere. Scrolling to page 7 is remembered, and the next viewer for
        // the same note is sent there once.
        QCOMPARE(m_pdfs.last()->wentTo, QList<int>{});
        m_pdfs.last()->scrollTo(7);
        viewer = openNote(4);
        QTRY_COMPARE(viewer->body(), ViewNote::Body::Document);
        QCOMPARE(m_pdfs.last()->wentTo, QList<int>{7});
    }

    // Last: stops the service. A kept note opens from its file without it.
    void keptNoteOpensWithTheServiceStopped()
    {
        // Note 4 is downloaded and its record fetched while the service still runs, since
        // noteRecord reads from it. The Note overload of openNote is then used, so nothing is
        // fetched after the stop.
        const QString link = noteRecord(4).pdfLink();
        const Result<QString> saved = fixtures::awaitResult(m_ui->home->downloadService()->downloadFile(
            DownloadRequest{{}, {}, {}, u"Model paper"_s, {}, {}, link}));
        QVERIFY2(saved.ok(), qPrintable(saved.error()));
        const Note paper = noteRecord(4);
        QVERIFY(m_ui->service.stop(5000));
        auto *viewer = openNote(paper);
        QTRY_COMPARE(viewer->body(), ViewNote::Body::Document);
        // The bytes come from the kept file, matching what was written to the media folder.
        QCOMPARE(m_pdfs.last()->opened.last(), QByteArray("%PDF-1.4 paper"));
        QVERIFY(viewer->downloadedMark()->isVisible());
        ScreenHarness::snap(m_ui->router.window(), u"view_note_1280"_s);
    }

private:
    // Inserts one chapter of the semester; is_free is stored as 1 or 0.
    bool putChapter(const QString &id, const QString &subject, const char *name, bool free,
                    const QString &video)
    {
        return m_ui->put(u"chapters"_s,
                         {{"id", s(id)},
                          {"subject_id", s(subject)},
                          {"semester_id", s(kSemester)},
                          {"name", name},
                          {"description", "Costs of access, insertion and deletion"},
                          {"video_link", s(video)},
                          {"is_free", free ? 1 : 0}});
    }

    // Every note belongs to Data Structures. An empty chapter gives a note without one, as the MCQ
    // paper is.
    bool putNote(int n, const QString &chapter, const char *description, const QString &link, bool share,
                 bool mcq)
    {
        return m_ui->put(u"notes"_s,
                         {{"id", s(noteId(n))},
                          {"chapter_id", s(chapter)},
                          {"subject_id", s(kStructures)},
                          {"semester_id", s(kSemester)},
                          {"description", description},
                          {"pdf_link", s(link)},
                          {"share", share ? 1 : 0},
                          {"is_mcq", mcq ? 1 : 0}});
    }

    // Pads the number into the twelve-digit last group, e.g. 4 gives
    // 0d400000-0000-4000-8000-000000000004.
    static QString noteId(int n) { return u"0d400000-0000-4000-8000-%1"_s.arg(n, 12, 10, QLatin1Char('0')); }

    // A file in the service's media folder, and its public address.
    QString media(const char *name, const QByteArray &content)
    {
        QFile file(QDir(m_ui->service.mediaDir()).filePath(QString::fromLatin1(name)));
        // On a failed open or a short write the address is empty, so the seeded link would be
        // empty too.
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return {};
        return m_ui->service.uploadsUrl() + QString::fromLatin1(name);
    }

    template<typename Record>
    Record record(const QString &path)
    {
        // Reads the record straight from the service, not through the spy, so the spy's request
        // log is untouched. A reply without data gives an empty object.
        return Record::fromJson(m_ui->service.getJson(path).value("data", Json::object()));
    }
    Department department() { return record<Department>(u"rest/departments/"_s + kDepartment); }
    Semester semester() { return record<Semester>(u"rest/semesters/"_s + kSemester); }
    Subject subject(const QString &id) { return record<Subject>(u"rest/subjects/"_s + id); }
    Note noteRecord(int n) { return record<Note>(u"rest/notes/"_s + noteId(n)); }

    ChaptersPage *openChapters(const QString &subjectId)
    {
        auto *page = qobject_cast<ChaptersPage *>(
            m_ui->show(HomeRoutes::chapters(semester(), department(), subject(subjectId))));
        // Waits up to 10 s for the first drawing. A page still loading only warns, leaving the
        // slot's own checks to fail.
        if (page && !QTest::qWaitFor([page] { return !page->loading(); }, 10000))
            qWarning("the chapters page was still loading after 10 s");
        return page;
    }

    ViewNote *openNote(int n) { return openNote(noteRecord(n)); }
    ViewNote *openNote(const Note &note)
    {
        // Fixed names fill the catalogue fields, and the note's description and link come from the
        // record. The chapter is left empty, as the sharing slot's download entry shows.
        return qobject_cast<ViewNote *>(
            m_ui->show(StudyRoutes::viewNote(DownloadRequest{{},
                                                             {},
                                                             u"Computer Engineering"_s,
                                                             note.description(),
                                                             u"Semester 3"_s,
                                                             u"Data Structures"_s,
                                                             note.pdfLink()},
                                             note.share())));
    }

    static QStringList descriptions(const ChaptersPage *page)
    {
        QStringList texts;
        for (const NoteCard *card : cardsOf<NoteCard>(page->cards()))
            texts.append(card->note().description());
        return texts;
    }

    // The harness's sign-in must report true for the administrator and false for anyone else. A
    // failing QCOMPARE here only leaves this helper, not the slot that called it.
    void signInAs(const QString &uid) { QCOMPARE(m_ui->signInAs(uid), uid == kAdmin); }

    std::unique_ptr<ScreenHarness> m_ui;
    std::unique_ptr<FakePlatform> m_platform;
    std::unique_ptr<ServiceSpy> m_spy;
    FormProbe m_forms;
    // QPointer entries turn null when a view is deleted with its screen; slots read last(), the
    // newest.
    QList<QPointer<RecordingPdfView>> m_pdfs;
    QList<QPointer<RecordingVideoPlayer>> m_players;
};

QTEST_MAIN(TestStudyPages)
#include "tst_study_pages.moc"
