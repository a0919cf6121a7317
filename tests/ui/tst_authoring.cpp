// Test and question authoring against a real qn-service and a real FTP media
// store, driven as an administrator would: the test's fields, its time window
// through the date and time pickers, questions composed one by one (one with
// a picture picked from disk), and "Create Quiz", after which the service
// holds every question, saved in order before the test. A save that fails
// keeps everything typed; what cannot be read back is refused before any
// request goes out.

#include "e2e/screen_harness.h"
#include "fixtures/fake_platform.h"
#include "fixtures/ftp_server.h"
#include "fixtures/scripted_responder.h"
#include "fixtures/service_spy.h"
#include "ui/authoring/create_mock_test.h"
#include "ui/authoring/create_question_screen.h"
#include "ui/authoring/mock_test_publisher.h"
#include "ui/authoring/pending_question_row.h"
#include "ui/authoring/question_picture_box.h"
#include "ui/authoring/window_time_dialog.h"
#include "ui/widgets/text_field.h"
#include "ui/widgets/toast.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimeEdit>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// One question as the user would enter it on the question screen; addQuestion replays it field by
// field, so the order of options here is the order of the rows created.
struct QuestionInput
{
    QString text;
    // Each entry becomes its own option row, added and typed into one after another.
    QStringList options;
    QList<int> marked; // option rows the user marks, in order
    // When true, the multiple-choice box is clicked before any option is added, so marks are made
    // in multi mode.
    bool multi = false;
    QString picturePath; // picked from disk
};

// Reads one field of a stored record as text through the harness, so numbers and strings compare
// alike, for example correct_index "2,1" or "0".
QString fromJson(const Json &record, const char *key)
{
    return ScreenHarness::text(record, key);
}

} // namespace

// Drives the authoring screens end to end: settings point the app at a request spy in front of the
// service and at a local FTP store, and each test reads the stored records back afterwards.
class TstAuthoring : public QObject
{
    Q_OBJECT

private:
    // Owns the router, the screen stack and the service connection used both by the screens and by
    // the checks that read records back.
    std::unique_ptr<ScreenHarness> m_harness;
    // Sits between the app and the service and records each request; its base URL is what the app
    // is given as apiBaseUrl.
    std::unique_ptr<ServiceSpy> m_spy;
    // Recreated for every test so the file picker's queue of answers starts empty.
    std::unique_ptr<FakePlatform> m_platform;
    // One FTP server for the whole run; uploaded pictures land under its root directory.
    FtpServerProcess m_ftp;
    // Holds the pictures written by picture(); removed with the test object.
    QTemporaryDir m_files;
    // Baseline settings built once in initTestCase; tests change only a copy.
    InstallationSettings m_settings;
    // The result of the form's push onto the router, completing with the value the form closes
    // with.
    std::unique_ptr<QCoro::Task<QVariant>> m_pending;

    // Works on a copy of the baseline, so a change made for one test never leaks into the next:
    // init calls this with no change to restore the baseline.
    void useSettings(const std::function<void(InstallationSettings &)> &change = {})
    {
        InstallationSettings settings = m_settings;
        if (change)
            change(settings);
        InstallationSettings::setCurrent(settings);
    }

    // Opened over a page of its own, as the test list opens it; m_pending
    // completes with what it closes with.
    CreateMockTest *openForm(const Route &route = Route(CreateMockTest::routeName()))
    {
        // A blank page goes under the form so that closing it pops back to something, as it would
        // over the test list.
        m_harness->router.pushReplacementAll(new QWidget);
        m_pending =
            std::make_unique<QCoro::Task<QVariant>>(m_harness->router.push(ScreenFactory::create(route)));
        // Lets the push take effect before the top screen is looked up.
        QCoreApplication::processEvents();
        return m_harness->top<CreateMockTest>();
    }

    // The form's screen closed with true.
    bool closedAfterSave()
    {
        // The task is moved out when read, so only the first call after a save sees the result.
        if (!m_pending || !m_pending->isReady())
            return false;
        return QCoro::waitFor(std::move(*m_pending)).toBool();
    }

    // The start or end button, then the date and time pickers.
    static void chooseTime(CreateMockTest *form, QPushButton *button, const QDateTime &when)
    {
        // The picker is two steps: a date page, then after "next" a time page, then OK.
        QTest::mouseClick(button, Qt::LeftButton);
        WindowTimeDialog *dialog = nullptr;
        // The assignment inside the retry keeps looking the dialog up until it exists and is
        // shown.
        QTRY_VERIFY((dialog = form->findChild<WindowTimeDialog *>()) && dialog->isVisible());
        dialog->calendar()->setSelectedDate(when.date());
        QTest::mouseClick(dialog->nextButton(), Qt::LeftButton);
        QVERIFY(dialog->showsTime());
        dialog->timeEdit()->setTime(when.time());
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        // Waits for the dialog to be gone so the next picker opened is not mistaken for this one.
        QTRY_VERIFY(!form->findChild<WindowTimeDialog *>());
    }

    // Fills every test field with values the create test later reads back; the description gets a
    // Return between its two sentences, so the stored text has one newline.
    void fillTest(CreateMockTest *form, const QDateTime &start, const QDateTime &end)
    {
        QTest::keyClicks(form->nameField()->edit(), u"Thermodynamics weekly"_s);
        QTest::keyClicks(form->descriptionField(), u"Laws of thermodynamics."_s);
        QTest::keyClick(form->descriptionField(), Qt::Key_Return);
        QTest::keyClicks(form->descriptionField(), u"Twenty minutes."_s);
        QTest::keyClicks(form->negativeMarksField()->edit(), u"0.25"_s);
        QTest::keyClicks(form->feeField()->edit(), u"99"_s);
        chooseTime(form, form->startButton(), start);
        chooseTime(form, form->endButton(), end);
    }

    // "Add Questions", the question screen filled in, "Save Question".
    void addQuestion(CreateMockTest *form, const QuestionInput &input)
    {
        // Counted first so the last check proves exactly one question was added by this save.
        const qsizetype before = form->pendingQuestions().size();
        QTest::mouseClick(form->addQuestionsButton(), Qt::LeftButton);
        CreateQuestionScreen *screen = nullptr;
        QTRY_VERIFY((screen = m_harness->top<CreateQuestionScreen>()));
        QTest::keyClicks(screen->questionField(), input.text);
        if (!input.picturePath.isEmpty()) {
            // Queued before the click so the fake picker answers with this path instead of opening
            // a dialog.
            m_platform->filePicker.answers.enqueue(input.picturePath);
            QTest::mouseClick(screen->pictureBox()->previewBox(), Qt::LeftButton);
            QTRY_COMPARE(screen->pictureBox()->value(), input.picturePath);
            // Once a picture is chosen the box offers to change it rather than pick one.
            QCOMPARE(screen->pictureBox()->caption(), u"Change File"_s);
        }
        if (input.multi)
            QTest::mouseClick(screen->multiChoiceBox(), Qt::LeftButton);
        for (const QString &option : input.options) {
            QTest::mouseClick(screen->addOptionButton(), Qt::LeftButton);
            // Waits until the new row is in both lists, so last() is the row just added.
            QTRY_COMPARE(screen->optionRows().size(), screen->optionTexts().size());
            QTest::keyClicks(screen->optionRows().last()->findChild<QLineEdit *>(), option);
        }
        for (int row : input.marked) {
            // Each mark toggles or moves the correct answer, depending on single or multi mode;
            // the rows are clicked in the order given.
            auto *mark = screen->optionRows().at(row)->findChild<QAbstractButton *>(u"optionMark"_s);
            QTRY_VERIFY(mark->isVisible());
            // Clicked at the centre of the mark so the press lands on the button itself.
            QTest::mouseClick(mark, Qt::LeftButton, {}, QPoint(mark->width() / 2, mark->height() / 2));
        }
        QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
        // The form back on top means the question screen has closed after saving.
        QTRY_COMPARE(m_harness->top<CreateMockTest>(), form);
        // The question screen's result reaches the form on a later turn of the event loop.
        QTRY_COMPARE(form->pendingQuestions().size(), before + 1);
    }

    // Writes a solid 64 by 48 picture into the temporary directory; the file format follows the
    // name's extension, so a name ending in .png gives a PNG.
    QString picture(const QString &name)
    {
        QString path = m_files.filePath(name);
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(QColor(0x30, 0x70, 0xC5));
        image.save(path);
        return path;
    }

    Json stored(const QString &endpoint, const QString &id)
    {
        // Reads a record by endpoint and id and keeps only its data member; when there is none the
        // result is a null Json, which editsAStoredTest uses to tell a deleted question.
        return m_harness->service.getJson(u"rest/"_s + endpoint + u"/"_s + id).value("data", Json());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Setup order matters: the spy is built on the harness's service, and the settings need
        // the spy's and the FTP server's addresses.
        m_harness = std::make_unique<ScreenHarness>();
        QString error;
        QVERIFY2(m_harness->start(&error), qPrintable(error));
        QVERIFY2(m_ftp.start(), qPrintable(m_ftp.errorString()));
        QVERIFY(m_files.isValid());
        m_spy = std::make_unique<ServiceSpy>(m_harness->service);
        QVERIFY(m_spy->start());
        m_settings = InstallationSettings::current();
        // All app requests go through the spy, so each test can count and order them.
        m_settings.apiBaseUrl = m_spy->baseUrl();
        m_settings.ftpHost = m_ftp.hostSetting();
        m_settings.ftpUser = m_ftp.user();
        m_settings.ftpPassword = m_ftp.password();
        m_settings.publicUploadsUrl = u"https://media.quenlo.example/public/uploads/uploads/"_s;
    }

    void init()
    {
        // Each test starts from a harness reset named after the running test function.
        m_harness->reset(QString::fromLatin1(QTest::currentTestFunction()));
        m_platform = std::make_unique<FakePlatform>();
        useSettings();
        // Requests from earlier tests are forgotten, so counts such as zero requests hold for this
        // test alone.
        m_spy->clearRequests();
    }

    void cleanup()
    {
        // Screens left open are replaced by a blank page, and deferred deletions are run at once
        // so they are destroyed before the platform they used is dropped.
        m_harness->router.pushReplacementAll(new QWidget);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_pending.reset();
        m_platform.reset();
    }

    void cleanupTestCase()
    {
        // The spy goes first because it was built on the harness's service.
        m_spy.reset();
        m_harness.reset();
    }

    // Three questions, one with a picture, saved in list order and the test last.
    void createsATestWithItsQuestionsInOrder()
    {
        CreateMockTest *form = openForm();
        QVERIFY(form);
        QCOMPARE(form->startButton()->text(), u"Select Start Time"_s);
        // Two days ahead keeps the window in the future; start and end fall on the same day, 45
        // minutes apart.
        const QDateTime start(QDate::currentDate().addDays(2), QTime(9, 30));
        const QDateTime end(QDate::currentDate().addDays(2), QTime(10, 15));
        fillTest(form, start, end);
        // The start button shows the chosen time in the publisher's own format once the picker
        // closes.
        QCOMPARE(form->startButton()->text(), MockTestPublisher::windowText(start));
        // Ticking the free box is what makes is_free read back as 1.
        QTest::mouseClick(form->freeBox(), Qt::LeftButton);

        const QString png = picture(u"circuit.png"_s);
        // No marks: the first option stays the answer, so correct_index is stored as "0".
        addQuestion(form, {u"First law?"_s, {u"Energy is conserved"_s, u"Entropy falls"_s}, {}, false, {}});
        addQuestion(form,
                    // The first option starts ticked: untick it, then tick the two answers.
                    {u"Which are state functions?"_s,
                     {u"Work"_s, u"Enthalpy"_s, u"Entropy"_s},
                     {0, 2, 1},
                     true,
                     png});
        // One click on row 1 in single choice moves the answer to "Joule", stored as "1".
        addQuestion(form, {u"Unit of heat?"_s, {u"Kelvin"_s, u"Joule"_s}, {1}, false, {}});

        const QList<QuizQuestion> pending = form->pendingQuestions();
        const auto rows = form->findChildren<PendingQuestionRow *>();
        QCOMPARE(rows.size(), 3);
        // The answer list follows the order of ticking: Entropy (row 2) before Enthalpy (row 1),
        // matching the stored "2,1".
        QCOMPARE(PendingQuestionRow::summary(pending.at(1)),
                 u"Options: Work | Enthalpy | Entropy\nAnswer: Entropy | Enthalpy"_s);
        ScreenHarness::snap(form, u"create-mock-test-filled"_s);

        QTest::mouseClick(form->createButton(), Qt::LeftButton);
        // Thirty seconds covers the FTP upload and the four writes.
        QTRY_VERIFY_WITH_TIMEOUT(m_pending->isReady(), 30000);
        QVERIFY(closedAfterSave());

        // Order on the wire: the three questions as listed, then the test.
        QStringList order;
        // Only PUTs count; a path such as rest/quiz_questions/<id> yields quiz_questions/<id> from
        // its last two sections.
        for (const ServiceSpy::Request &request : m_spy->requests())
            if (request.method == "PUT")
                order.append(QString::fromLatin1(request.path).section(u'/', -2));
        QStringList expected;
        for (const QuizQuestion &question : pending)
            expected.append(u"quiz_questions/"_s + question.id());
        // Exactly four writes: three questions and one test, with the test last so its questions
        // exist first.
        QCOMPARE(order.size(), 4);
        QCOMPARE(order.mid(0, 3), expected);
        QVERIFY(order.at(3).startsWith(u"mock_tests/"_s));
        // The second section of mock_tests/<id> is the id of the new test.
        const QString testId = order.at(3).section(u'/', 1);

        const Json test = stored(u"mock_tests"_s, testId);
        QCOMPARE(fromJson(test, "name"), u"Thermodynamics weekly"_s);
        QCOMPARE(fromJson(test, "description"), u"Laws of thermodynamics.\nTwenty minutes."_s);
        // Times are stored in this text form, milliseconds included.
        QCOMPARE(fromJson(test, "start_time"), start.toString(u"yyyy-MM-dd HH:mm:ss.zzz"_s));
        QCOMPARE(fromJson(test, "end_time"), end.toString(u"yyyy-MM-dd HH:mm:ss.zzz"_s));
        QCOMPARE(test.value("price", Json()).get<double>(), 99.0);
        QCOMPARE(test.value("negative_marks", Json()).get<double>(), 0.25);
        // The flag is stored as the number 1, so its dump is "1" rather than true.
        QCOMPARE(test.value("is_free", Json()).dump(), std::string("1"));

        const Json first = stored(u"quiz_questions"_s, pending.at(0).id());
        // Each question carries the id of the test saved after it.
        QCOMPARE(fromJson(first, "test_id"), testId);
        // Options are joined with commas, which is why an option may not contain one.
        QCOMPARE(fromJson(first, "options"), u"Energy is conserved,Entropy falls"_s);
        QCOMPARE(fromJson(first, "correct_index"), u"0"_s); // untouched marks: the first option
        QVERIFY(fromJson(first, "image_url").isEmpty());

        const Json second = stored(u"quiz_questions"_s, pending.at(1).id());
        QCOMPARE(fromJson(second, "correct_index"), u"2,1"_s);
        const QString address = fromJson(second, "image_url");
        QVERIFY2(address.startsWith(m_settings.publicUploadsUrl) && address.endsWith(u".png"_s),
                 qPrintable(address));
        // The uploaded file is found under the FTP root by the last path segment of its public
        // address, and its bytes must equal the picture on disk.
        QFile uploaded(QDir(m_ftp.rootDir()).filePath(address.section(u'/', -1)));
        QVERIFY2(uploaded.exists(), qPrintable(uploaded.fileName()));
        QFile original(png);
        QVERIFY(uploaded.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
        QCOMPARE(uploaded.readAll(), original.readAll());

        QCOMPARE(fromJson(stored(u"quiz_questions"_s, pending.at(2).id()), "correct_index"), u"1"_s);
    }

    // Nothing unreadable leaves the screen: each gap is named and no request goes out.
    void refusesWhatCannotBeReadBack()
    {
        CreateMockTest *form = openForm();
        // Pressing Create on the empty form must name each gap at once.
        QTest::mouseClick(form->createButton(), Qt::LeftButton);
        QCOMPARE(form->nameField()->error(), u"Required"_s);
        QCOMPARE(form->feeField()->error(), u"Required"_s);
        QCOMPARE(form->windowProblem(), u"Select the start time."_s);
        QCOMPARE(form->findChild<QLabel *>(u"noQuestions"_s)->text(), u"Add at least one question."_s);

        QTest::keyClicks(form->nameField()->edit(), u"Optics"_s);
        QTest::keyClicks(form->descriptionField(), u"Lenses"_s);
        // A word where a number is wanted, a negative fee and an end an hour before the start are
        // each refused below.
        QTest::keyClicks(form->negativeMarksField()->edit(), u"one"_s);
        QTest::keyClicks(form->feeField()->edit(), u"-5"_s);
        const QDateTime start(QDate::currentDate().addDays(1), QTime(12, 0));
        chooseTime(form, form->startButton(), start);
        chooseTime(form, form->endButton(), start.addSecs(-3600));
        addQuestion(form, {u"Focal length sign?"_s, {u"Positive"_s, u"Negative"_s}, {1}, false, {}});
        QTest::mouseClick(form->createButton(), Qt::LeftButton);
        QCOMPARE(form->negativeMarksField()->error(), u"Enter a number of 0 or more"_s);
        QCOMPARE(form->feeField()->error(), u"Enter a number of 0 or more"_s);
        QCOMPARE(form->windowProblem(), u"The end time must come after the start time."_s);
        // One turn of the event loop, so any request the click had queued would have reached the
        // spy before the count.
        QTest::qWait(0);
        QCOMPARE(m_spy->requests().size(), 0);
        // The form stays open because nothing was saved.
        QCOMPARE(m_harness->top<CreateMockTest>(), form);

        // Taking the last question out brings the rule back.
        QTest::mouseClick(form->findChild<PendingQuestionRow *>()->removeButton(), Qt::LeftButton);
        QVERIFY(form->pendingQuestions().isEmpty());
    }

    // Two ways the first question can fail: its picture cannot reach the media store, or the
    // service refuses to write it.
    void failedSaveKeepsEverything_data()
    {
        QTest::addColumn<bool>("mediaStoreDown");
        QTest::addColumn<QString>("reasonStart");
        QTest::newRow("picture transfer fails")
            << true << u"The picture of question 1 could not be uploaded"_s;
        QTest::newRow("service refuses the question") << false << u"Question 1 could not be saved"_s;
    }

    // The screen stays with every field, every question and its picture.
    void failedSaveKeepsEverything()
    {
        QFETCH(bool, mediaStoreDown);
        QFETCH(QString, reasonStart);
        // A local server that answers every request with status 500 and a JSON message.
        ScriptedResponder refusing;
        QVERIFY(refusing.start());
        refusing.respondAlways(ScriptedResponder::Reply::json(500, R"({"message":"database is locked"})"));
        // Only one of the two targets is broken per row; the other stays pointed at the working
        // service or store.
        useSettings([&](InstallationSettings &s) {
            if (mediaStoreDown)
                s.ftpHost = u"127.0.0.1:1"_s; // nothing listens there
            else
                s.apiBaseUrl = refusing.baseUrl();
        });

        CreateMockTest *form = openForm();
        const QDateTime start(QDate::currentDate().addDays(3), QTime(8, 0));
        fillTest(form, start, start.addSecs(1800));
        const QString png = picture(u"lens.png"_s);
        // The first question has a picture, so a down media store fails before any service write,
        // and the message names question 1.
        addQuestion(form, {u"Lens?"_s, {u"Convex"_s, u"Concave"_s}, {1}, false, png});
        addQuestion(form, {u"Mirror?"_s, {u"Plane"_s}, {}, false, {}});
        const QList<QuizQuestion> before = form->pendingQuestions();

        QSignalSpy failed(form, &CreateMockTest::saveFailed);
        QTest::mouseClick(form->createButton(), Qt::LeftButton);
        // Waits up to 30 seconds for the first saveFailed signal; its first argument is the
        // message.
        QVERIFY(failed.wait(30000));
        QVERIFY2(failed.at(0).at(0).toString().startsWith(reasonStart),
                 qPrintable(failed.at(0).at(0).toString()));
        QVERIFY(Toast::current(form));
        // The toast shows the same message the signal carried.
        QCOMPARE(Toast::current(form)->text(), failed.at(0).at(0).toString());
        QCOMPARE(m_harness->top<CreateMockTest>(), form);
        // After the failure the form is no longer saving and Create can be pressed again.
        QVERIFY(!form->isSaving());
        QVERIFY(form->createButton()->isEnabled());

        QCOMPARE(form->nameField()->text(), u"Thermodynamics weekly"_s);
        QCOMPARE(form->descriptionField()->toPlainText(), u"Laws of thermodynamics.\nTwenty minutes."_s);
        QCOMPARE(form->negativeMarksField()->text(), u"0.25"_s);
        QCOMPARE(form->feeField()->text(), u"99"_s);
        // The chosen start time is still held, compared as an optional.
        QCOMPARE(form->startTime(), std::optional<QDateTime>(start));
        QCOMPARE(form->pendingQuestions().size(), 2);
        for (int i = 0; i < 2; ++i) {
            // Questions keep their ids, text and options, so a retry writes the same records.
            QCOMPARE(form->pendingQuestions().at(i).id(), before.at(i).id());
            QCOMPARE(form->pendingQuestions().at(i).question(), before.at(i).question());
            QCOMPARE(form->pendingQuestions().at(i).options(), before.at(i).options());
        }
        if (mediaStoreDown) {
            // Nothing reached the service, and the picture is still the file on disk.
            QCOMPARE(m_spy->requests().size(), 0);
            QCOMPARE(form->pendingQuestions().at(0).imageUrl(), std::optional<QString>(png));
        } else {
            // The picture is on the store already and is not sent again on the next try.
            QVERIFY(form->pendingQuestions().at(0).imageUrl()->startsWith(m_settings.publicUploadsUrl));
        }
    }

    // The question screen's rules, one table of what the user does.
    void composesQuestions_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("multi");
        QTest::addColumn<QList<int>>("marks"); // rows clicked, in order
        // Any value below zero skips the removal step.
        QTest::addColumn<int>("removeRow"); // -1: none
        // When true, the multi box is clicked after the marks; a later click on row 0 then adds to
        // what was kept.
        QTest::addColumn<bool>("multiAfterMarks");
        QTest::addColumn<QList<int>>("expected");
        QTest::addColumn<QString>("problem");

        const QStringList abc{u"a"_s, u"b"_s, u"c"_s};
        QTest::newRow("untouched marks")
            << abc << false << QList<int>{} << -1 << false << QList<int>{0} << QString();
        QTest::newRow("single choice, last wins")
            << abc << false << QList<int>{2, 0} << -1 << false << QList<int>{0} << QString();
        // The single-choice answer 2 survives the switch to multi, and ticking 0 afterwards gives
        // 2 then 0.
        QTest::newRow("switch to multi keeps [2], then tick 0")
            << abc << false << QList<int>{2} << -1 << true << QList<int>{2} << QString();
        // Multi starts with row 0 ticked: ticking 2 gives {0,2}, ticking 1 gives {0,2,1}, and
        // unticking 2 leaves {0,1}.
        QTest::newRow("multi ticks and unticks")
            << abc << true << QList<int>{2, 1, 2} << -1 << false << QList<int>{0, 1} << QString();
        // Row 2 ("c") is marked; removing row 0 shifts "c" to row 1, so the answer becomes 1.
        QTest::newRow("removing an earlier option keeps the marked text")
            << abc << false << QList<int>{2} << 0 << false << QList<int>{1} << QString();
        QTest::newRow("removing the marked option leaves none")
            << abc << false << QList<int>{1} << 1 << false << QList<int>{} << u"Mark the correct option."_s;
        QTest::newRow("no options") << QStringList{} << false << QList<int>{} << -1 << false << QList<int>{}
                                    << u"Add at least one option."_s;
        QTest::newRow("comma in an option") << QStringList{u"1,5"_s, u"2"_s} << false << QList<int>{} << -1
                                            << false << QList<int>{} << u"Option 1 cannot contain a comma."_s;
        // An option of only a space counts as empty; options are numbered from 1 in the message.
        QTest::newRow("empty option") << QStringList{u"x"_s, u" "_s} << false << QList<int>{} << -1 << false
                                      << QList<int>{} << u"Option 2 is empty."_s;
        QTest::newRow("multi starts with the first ticked")
            << abc << true << QList<int>{} << -1 << false << QList<int>{0} << QString();
        // Unticking the one ticked row leaves no answer at all.
        QTest::newRow("multi with the first unticked")
            << abc << true << QList<int>{0} << -1 << false << QList<int>{} << u"Mark the correct option."_s;
    }

    void composesQuestions()
    {
        QFETCH(QStringList, options);
        QFETCH(bool, multi);
        QFETCH(QList<int>, marks);
        QFETCH(int, removeRow);
        QFETCH(bool, multiAfterMarks);
        QFETCH(QList<int>, expected);
        QFETCH(QString, problem);

        // The question screen is shown on its own, without a form behind it.
        m_harness->show(Route(CreateQuestionScreen::routeName()));
        auto *screen = m_harness->top<CreateQuestionScreen>();
        QVERIFY(screen);
        QTest::keyClicks(screen->questionField(), u"Pick one"_s);
        if (multi)
            QTest::mouseClick(screen->multiChoiceBox(), Qt::LeftButton);
        for (const QString &option : options) {
            QTest::mouseClick(screen->addOptionButton(), Qt::LeftButton);
            QTest::keyClicks(screen->optionRows().last()->findChild<QLineEdit *>(), option);
        }
        // Shared by the mark loop and the extra click after switching to multi.
        const auto click = [screen](int row) {
            auto *mark = screen->optionRows().at(row)->findChild<QAbstractButton *>(u"optionMark"_s);
            // Rows made a moment ago are shown on the next turn of the event loop.
            QTRY_VERIFY(mark->isVisible());
            QTest::mouseClick(mark, Qt::LeftButton, {}, QPoint(mark->width() / 2, mark->height() / 2));
        };
        for (int row : marks)
            click(row);
        if (multiAfterMarks)
            QTest::mouseClick(screen->multiChoiceBox(), Qt::LeftButton);
        if (removeRow >= 0) {
            auto *remove = screen->optionRows().at(removeRow)->findChild<QToolButton *>(u"removeOption"_s);
            QTRY_VERIFY(remove->isVisible());
            QTest::mouseClick(remove, Qt::LeftButton);
        }

        // composed() reports the first problem as its error, or an empty error with the question.
        const Result<QuizQuestion> question = screen->composed();
        QCOMPARE(question.error(), problem);
        if (problem.isEmpty()) {
            QCOMPARE(question.value().correctIndex(), expected);
            if (multiAfterMarks) {
                // Ticking row 0 after the switch appends it after the kept 2.
                click(0);
                QCOMPARE(screen->composed().value().correctIndex(), (QList<int>{2, 0}));
            }
        }
        // With a problem, Save shows the same text and leaves the screen open.
        if (!problem.isEmpty()) {
            QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
            QCOMPARE(screen->problem(), problem);
            QCOMPARE(m_harness->top<CreateQuestionScreen>(), screen);
        }
    }

    // A test opened for editing shows its fields and questions; saving writes
    // the same records and removes the question taken out.
    void editsAStoredTest()
    {
        // Fresh ids keep these records apart from anything else stored in the service.
        const QString testId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const Json test{{"id", testId.toStdString()},
                        {"name", "Statics"},
                        {"description", "Forces"},
                        {"start_time", "2031-05-04 10:00:00.000"},
                        {"end_time", "2031-05-04 11:00:00.000"},
                        {"is_free", 0},
                        {"price", 49},
                        {"negative_marks", 1}};
        // The test and its two questions are written straight to the service, bypassing the spy,
        // before the form is opened.
        QVERIFY(m_harness->service.put(u"mock_tests"_s, testId, test));
        QStringList questionIds;
        for (int i = 0; i < 2; ++i) {
            questionIds.append(QUuid::createUuid().toString(QUuid::WithoutBraces));
            QVERIFY(m_harness->service.put(u"quiz_questions"_s, questionIds.last(),
                                           Json{{"id", questionIds.last().toStdString()},
                                                {"test_id", testId.toStdString()},
                                                {"question", i == 0 ? "Unit of force?" : "Unit of torque?"},
                                                {"options", "N,Nm"},
                                                {"correct_index", i == 0 ? "0" : "1"},
                                                {"image_url", nullptr}}));
        }

        // The route carries the stored test, so the form opens in edit mode with its fields
        // filled.
        CreateMockTest *form = openForm(Route(CreateMockTest::routeName(), Json{{"mock_test", test}}));
        QVERIFY(form);
        QCOMPARE(form->nameField()->text(), u"Statics"_s);
        QCOMPARE(form->feeField()->text(), u"49"_s);
        // The start button shows the stored time text exactly as it was written.
        QCOMPARE(form->startButton()->text(), u"2031-05-04 10:00:00.000"_s);
        // Questions of the test are fetched after the form opens, so the checks retry until both
        // arrive.
        QTRY_COMPARE(form->pendingQuestions().size(), 2);
        QTRY_COMPARE(form->findChildren<PendingQuestionRow *>().size(), 2);

        // Selecting all first makes the typed name replace the old one.
        form->nameField()->edit()->selectAll();
        QTest::keyClicks(form->nameField()->edit(), u"Statics II"_s);
        // The first row is the first question, so questionIds.at(0) is the one removed.
        QTest::mouseClick(form->findChildren<PendingQuestionRow *>().first()->removeButton(), Qt::LeftButton);
        QTest::mouseClick(form->createButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(m_pending->isReady(), 30000);
        QVERIFY(closedAfterSave());

        QCOMPARE(fromJson(stored(u"mock_tests"_s, testId), "name"), u"Statics II"_s);
        QCOMPARE(fromJson(stored(u"quiz_questions"_s, questionIds.at(1)), "question"), u"Unit of torque?"_s);
        // The removed question no longer has a record, while the kept one is unchanged.
        QVERIFY(stored(u"quiz_questions"_s, questionIds.at(0)).is_null());
    }
};

// Creates the application object and runs every private slot as a test.
QTEST_MAIN(TstAuthoring)
#include "tst_authoring.moc"
