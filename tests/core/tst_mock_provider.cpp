// The mock test state holder against a real qn-service: window states at
// their exact edges, starting, moving between questions, answering, scoring,
// the countdown's own submission and what reaches the service.

#include "core/app_providers.h"
#include "core/config/app_const.h"
#include "core/config/installation_settings.h"
#include "core/config/quiz_status.h"
#include "core/log.h"
#include "core/mock_test/mock_provider.h"
#include "core/models/local_date_time.h"
#include "core/services/shared_preferences_services.h"
#include "fixtures/qn_service.h"
#include "fixtures/recording_navigator.h"
#include "fixtures/scripted_responder.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <map>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Fixed user id, stored as the uid in initTestCase and written into every seeded attempt, so
// seeded attempts and the ones the provider creates belong to the same user.
const QString kUser = u"7d1a2f4e-0c55-4c4e-9d43-5f1d2b0e9a11"_s;

// Each seeded record gets a fresh random id without braces, so tests that share one running
// service never collide or see each other's rows.
QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Turns a local date-time text into microseconds since the epoch; the assert requires the text to
// parse, so only well-formed fixture times may be passed.
qint64 microsOf(const QString &text)
{
    const auto parsed = LocalDateTime::parse(text);
    Q_ASSERT(parsed);
    return parsed->microsecondsSinceEpoch();
}

// Inverse of microsOf: formats a microsecond clock value as the local date-time text the service
// stores, used to build windows relative to m_now.
QString textAt(qint64 micros)
{
    return LocalDateTime::fromMicrosecondsSinceEpoch(micros).toText();
}

// Short converter so QString values can go into Json initialiser lists, which take std::string.
std::string s(const QString &text)
{
    return text.toStdString();
}

// "1;0,2;-": one entry per question in order; "-" for no entry, "" for an empty list.
QList<std::optional<QList<int>>> parseAnswers(const QString &rows)
{
    // Example: "1;0,2;-" gives [[1], [0,2], nullopt], and "1;;-" gives [[1], [], nullopt];
    // SkipEmptyParts is what makes an empty entry an empty list rather than a list holding 0.
    QList<std::optional<QList<int>>> out;
    for (const QString &entry : rows.split(u';')) {
        if (entry == u"-") {
            out.append(std::nullopt);
            continue;
        }
        QList<int> options;
        for (const QString &option : entry.split(u',', Qt::SkipEmptyParts))
            options.append(option.toInt());
        out.append(options);
    }
    return out;
}

} // namespace

// Drives one MockProvider per test function against a qn-service process started once for the
// whole case, with a fake clock, a recording navigator and a log sink capturing submissions.
class TestMockProvider : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once: starts the service, points the installation settings at it, prepares preferences
    // and navigation, and installs the log sink.
    void initTestCase();
    // Runs before every test function: fresh provider, cleared recordings, and the clock pinned to
    // the real current time.
    void init();
    // Runs after every test function and unregisters the provider before destroying it.
    void cleanup();

    void status_data();
    void status();
    void firstOpeningCreatesOneAttemptAndReusesIt();
    void newerOpeningWins();
    void startQuizSavesStartedAndRunsTheWholeWindow_data();
    void startQuizSavesStartedAndRunsTheWholeWindow();
    void startQuizOutsideTheWindowWritesNothing();
    void movingBetweenQuestions();
    void singleAndMultipleChoice();
    void scoreIsSavedAsItsShortestText_data();
    void scoreIsSavedAsItsShortestText();
    void onlyTheFirst100QuestionsLoad();
    void countdownSubmitsOnceAtZero();
    void submittingTwiceWritesOnce();
    void serviceDownEndsLoadingWithinTheRetryBound();
    void nonsenseRepliesEndLoadingWithinTheRetryBound_data();
    void nonsenseRepliesEndLoadingWithinTheRetryBound();

private:
    // Seeds a test whose window is [start, end]; negativeMarks is written as given.
    MockTest seedTest(const QString &start, const QString &end, const Json &negativeMarks = 0);
    // Stores one question for testId; options and correct are comma-separated texts, e.g. "a,b,c"
    // with correct "0,2".
    void seedQuestion(const QString &testId, const QString &options, const QString &correct);
    // Stores a pre-existing attempt for testId with the given status, owned by kUser.
    void seedAttempt(const QString &testId, const QString &status);
    // Reads back the attempts the service holds for one test, straight from the service rather
    // than through the provider.
    Json attemptsOf(const QString &testId);
    // Blocks until the provider has finished loading the given test.
    void open(const MockTest &test);

    // Service process kept for the whole case; every test seeds fresh ids into it rather than
    // clearing it.
    std::unique_ptr<QnServiceProcess> m_service;
    // Holds the preferences file for the run; it must outlive initPrefs, so it is a member and not
    // a local.
    QTemporaryDir m_prefsDir;
    // Records toasts the provider shows; its address is handed to AppConst as the navigation key.
    RecordingNavigator m_navigator;
    // Recreated in init so no state carries over between test functions.
    std::unique_ptr<MockProvider> m_provider;
    // The provider's clock: tests move time by assigning or adding microseconds here, e.g. m_now
    // += 3'000'000 moves three seconds.
    qint64 m_now = 0;
    // Log lines starting with "WFT ", collected by the sink; tests count them to tell how many
    // submissions ran.
    QStringList m_submitLines;
};

void TestMockProvider::initTestCase()
{
    // The service runs as a separate process; if start fails, the error text becomes the failure
    // message.
    m_service = std::make_unique<QnServiceProcess>();
    QString error;
    QVERIFY2(m_service->start(&error), qPrintable(error));
    InstallationSettings settings;
    settings.apiBaseUrl = m_service->baseUrl();
    settings.apiKey = m_service->apiKey();
    // Installed globally, so every request the provider makes goes to this service until a test
    // swaps the settings.
    InstallationSettings::setCurrent(settings);

    QVERIFY(m_prefsDir.isValid());
    // The file lives in the temporary directory, so preferences never touch the machine's real
    // store.
    SharedPreferencesServices::initPrefs(m_prefsDir.filePath(u"prefs.ini"_s));
    SharedPreferencesServices::setUid(kUser);
    AppConst::setNavKey(&m_navigator);

    // The lambda captures this, so the sink appends to the member list of this one test object for
    // the whole run.
    Log::setSink([this](LogLevel, const QString &line) {
        if (line.startsWith(u"WFT "_s))
            m_submitLines.append(line);
    });
}

void TestMockProvider::init()
{
    // Toasts and submit lines from the previous test would otherwise inflate the counts the tests
    // compare.
    m_navigator.reset();
    m_submitLines.clear();
    // Starts each test at the real current time; tests then derive windows from this value, e.g.
    // start m_now - 60'000'000 is one minute ago.
    m_now = LocalDateTime::now().microsecondsSinceEpoch();
    m_provider = std::make_unique<MockProvider>();
    // The provider reads time only through this callback, so changing m_now moves its clock with
    // no waiting.
    m_provider->setClock([this] { return m_now; });
    // A short retry delay keeps the retry-bound tests quick; serviceDown checks that loading ends
    // in under five seconds.
    m_provider->setRetryDelay(std::chrono::milliseconds(20));
    // Registered globally so code that looks the provider up through AppProviders finds this
    // instance.
    AppProviders::setMockProvider(m_provider.get());
}

void TestMockProvider::cleanup()
{
    // Cleared before the reset so the global registry never points at a destroyed provider.
    AppProviders::setMockProvider(nullptr);
    m_provider.reset();
}

MockTest TestMockProvider::seedTest(const QString &start, const QString &end, const Json &negativeMarks)
{
    // The same id serves as the record key and the test id; the name only uses its first eight
    // characters.
    const QString id = newId();
    const Json json{{"id", s(id)},        {"name", "Test " + s(id.left(8))},
                    {"description", ""},  {"start_time", s(start)},
                    {"end_time", s(end)}, {"is_free", 1},
                    {"price", 100},       {"negative_marks", negativeMarks}};
    // put reports failure through its return value; qFail then records the test as failed.
    if (!m_service->put(u"mock_tests"_s, id, json))
        QTest::qFail("the test could not be seeded", __FILE__, __LINE__);
    // Built from the very JSON that was stored, so the test's times and marks match the service's
    // record exactly.
    return MockTest::fromJson(json);
}

void TestMockProvider::seedQuestion(const QString &testId, const QString &options, const QString &correct)
{
    const QString id = newId();
    // Options and correct answers are stored as comma-separated text, e.g. "0,1" for two right
    // options.
    const bool seeded = m_service->put(u"quiz_questions"_s, id,
                                       Json{{"id", s(id)},
                                            {"test_id", s(testId)},
                                            {"question", "Which one?"},
                                            {"options", s(options)},
                                            {"correct_index", s(correct)}});
    if (!seeded)
        QTest::qFail("the question could not be seeded", __FILE__, __LINE__);
}

void TestMockProvider::seedAttempt(const QString &testId, const QString &status)
{
    const QString id = newId();
    // Start and end times are fixed in the past and answers is the empty object "{}"; only status
    // and ownership vary between calls.
    const bool seeded = m_service->put(u"my_mock_tests"_s, id,
                                       Json{{"id", s(id)},
                                            {"test_id", s(testId)},
                                            {"user_id", s(kUser)},
                                            {"status", s(status)},
                                            {"start_time", "2020-01-01T00:00:00.000"},
                                            {"end_time", "2020-01-01T00:00:00.000"},
                                            {"tr_id", ""},
                                            {"result", ""},
                                            {"answers", "{}"}});
    if (!seeded)
        QTest::qFail("the attempt could not be seeded", __FILE__, __LINE__);
}

Json TestMockProvider::attemptsOf(const QString &testId)
{
    // per_page=100 with a test_id filter; each test seeds at most one attempt per test, so one
    // page is enough.
    const Json page = m_service->getJson(u"rest/my_mock_tests?per_page=100&test_id="_s + testId);
    // A reply without a "data" member yields an empty array, so size() reads as zero attempts.
    return page.value("data", Json::array());
}

void TestMockProvider::open(const MockTest &test)
{
    // waitFor runs the event loop until the coroutine completes, so the replies from the service
    // are processed before the next check.
    QCoro::waitFor(m_provider->init(test));
}

// A window from 10:00 to 11:00 (local) on a fixed day; the clock is set
// relative to its edges, to the microsecond.
void TestMockProvider::status_data()
{
    // Each row seeds the window [start, 11:00], optionally seeds an attempt, opens early, then
    // moves the clock to clockAt + offset and checks status().
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("attempt"); // status of a stored attempt, "" for the one created on opening
    QTest::addColumn<QString>("clockAt"); // "start" or "end": the instant the offset counts from
    QTest::addColumn<qint64>("offset"); // microseconds added to clockAt
    QTest::addColumn<QuizStatus>("expected");

    const QString start = u"2031-03-05T10:00:00.000"_s;
    QTest::newRow("1 µs before start")
        << start << QString() << u"start"_s << qint64(-1) << QuizStatus::upcoming;
    // Rows step one microsecond around each edge, so the comparison is checked at microsecond
    // precision rather than milliseconds.
    QTest::newRow("exactly at start") << start << QString() << u"start"_s << qint64(0) << QuizStatus::expired;
    QTest::newRow("1 µs after start") << start << QString() << u"start"_s << qint64(1) << QuizStatus::ongoing;
    QTest::newRow("1 µs before end") << start << QString() << u"end"_s << qint64(-1) << QuizStatus::ongoing;
    QTest::newRow("exactly at end") << start << QString() << u"end"_s << qint64(0) << QuizStatus::expired;
    QTest::newRow("after end") << start << QString() << u"end"_s << qint64(1) << QuizStatus::expired;
    // Start is 10:00:00.000001; one microsecond earlier is exactly 10:00:00.000000, which must
    // still read as upcoming, so the sub-millisecond part of the text is kept.
    QTest::newRow("start finer than a millisecond")
        << u"2031-03-05T10:00:00.000001"_s << QString() << u"start"_s << qint64(-1) << QuizStatus::upcoming;
    // Rows with a stored attempt check how the stored status combines with the clock: "started"
    // and "submitted" keep their state whatever the time, while "PAID" and "ongoing" follow the
    // window.
    QTest::newRow("PAID after the window")
        << start << u"PAID"_s << u"end"_s << qint64(5) << QuizStatus::expired;
    QTest::newRow("stored ongoing after the window")
        << start << u"ongoing"_s << u"end"_s << qint64(5) << QuizStatus::expired;
    QTest::newRow("PAID in the window")
        << start << u"PAID"_s << u"start"_s << qint64(5) << QuizStatus::ongoing;
    QTest::newRow("started before the window")
        << start << u"started"_s << u"start"_s << qint64(-5) << QuizStatus::started;
    QTest::newRow("started after the window")
        << start << u"started"_s << u"end"_s << qint64(5) << QuizStatus::started;
    QTest::newRow("submitted in the window")
        << start << u"submitted"_s << u"start"_s << qint64(5) << QuizStatus::submitted;
    QTest::newRow("unreadable start")
        << u"next tuesday"_s << QString() << u"end"_s << qint64(-5) << QuizStatus::expired;
}

void TestMockProvider::status()
{
    QFETCH(QString, start);
    QFETCH(QString, attempt);
    QFETCH(QString, clockAt);
    QFETCH(qint64, offset);
    QFETCH(QuizStatus, expected);

    // Every row shares this end so that "end" offsets are relative to 11:00.
    const QString end = u"2031-03-05T11:00:00.000"_s;
    const MockTest test = seedTest(start, end);
    // An empty attempt column seeds nothing, so opening has to create the attempt itself.
    if (!attempt.isEmpty())
        seedAttempt(test.id(), attempt);

    // Opened well before the window, so a created attempt stores "upcoming"
    // and leaves the state to the clock.
    m_now = microsOf(u"2031-03-01T00:00:00"_s);
    // The clock sits four days before the window while opening, so the created attempt's status
    // reflects opening before the window.
    open(test);
    QVERIFY(!m_provider->loading());
    QVERIFY(m_provider->attempt());
    // A start that parses gives a created status of "upcoming"; the "next tuesday" row's start
    // does not parse, and its created attempt stores "expired".
    const QString created = LocalDateTime::parse(start) ? u"upcoming"_s : u"expired"_s;
    QCOMPARE(m_provider->attempt()->status(), attempt.isEmpty() ? created : attempt);

    // Example: clockAt "end" with offset -1 puts the clock at 10:59:59.999999, one microsecond
    // inside the window.
    m_now = microsOf(clockAt == u"start" ? start : end) + offset;
    // Compared by name so a failure prints readable status names.
    QCOMPARE(nameOf(m_provider->status(start, end)), nameOf(expected));
}

void TestMockProvider::firstOpeningCreatesOneAttemptAndReusesIt()
{
    // A window from one minute ago to one minute ahead, so opening happens inside it.
    const MockTest test = seedTest(textAt(m_now - 60'000'000), textAt(m_now + 60'000'000));
    QCOMPARE(int(attemptsOf(test.id()).size()), 0);

    open(test);
    const Json first = attemptsOf(test.id());
    // Opening with no attempt stored creates exactly one on the service.
    QCOMPARE(int(first.size()), 1);
    QVERIFY(m_provider->attempt());
    QCOMPARE(m_provider->attempt()->id(), QString::fromStdString(first[0]["id"].get<std::string>()));
    // Created inside the window, the attempt is stored as "ongoing" with the current user and the
    // opening time as its start.
    QCOMPARE(m_provider->attempt()->status(), u"ongoing"_s);
    QCOMPARE(m_provider->attempt()->userId(), kUser);
    QCOMPARE(m_provider->attempt()->startTime(), textAt(m_now));

    // Opening again must find and reuse the stored attempt: the count stays one and the provider
    // holds the same id.
    open(test);
    const Json again = attemptsOf(test.id());
    QCOMPARE(int(again.size()), 1);
    QCOMPARE(m_provider->attempt()->id(), QString::fromStdString(again[0]["id"].get<std::string>()));
}

void TestMockProvider::newerOpeningWins()
{
    const MockTest a = seedTest(textAt(m_now - 60'000'000), textAt(m_now + 60'000'000));
    seedQuestion(a.id(), u"a,b"_s, u"0"_s);
    // Test b has two questions and a has one, so the question count alone shows which test's load
    // won.
    const MockTest b = seedTest(textAt(m_now - 60'000'000), textAt(m_now + 60'000'000));
    seedQuestion(b.id(), u"x,y,z"_s, u"1"_s);
    seedQuestion(b.id(), u"x,y,z"_s, u"2"_s);

    // The first load is started but not awaited, so it is still in flight when the second begins.
    auto first = m_provider->init(a);
    QCoro::waitFor(m_provider->init(b));
    // Awaiting the older load last shows that its late completion leaves b's questions and attempt
    // in place.
    QCoro::waitFor(first);

    QVERIFY(!m_provider->loading());
    QCOMPARE(m_provider->questions().size(), 2);
    QCOMPARE(m_provider->questions().first().testId(), b.id());
    QVERIFY(m_provider->attempt());
    QCOMPARE(m_provider->attempt()->testId(), b.id());
}

void TestMockProvider::startQuizSavesStartedAndRunsTheWholeWindow_data()
{
    QTest::addColumn<int>("windowSeconds");
    QTest::addColumn<int>("secondsLeft");
    QTest::addColumn<QString>("time");

    // time() shows minutes and seconds unpadded, e.g. 125 s gives "2:5" and 60 s gives "1:0".
    QTest::newRow("59 s") << 59 << 30 << u"0:59"_s;
    QTest::newRow("60 s") << 60 << 30 << u"1:0"_s;
    QTest::newRow("61 s") << 61 << 30 << u"1:1"_s;
    QTest::newRow("125 s") << 125 << 100 << u"2:5"_s;
    // Starting with 10 s left still gives 90 s and "1:30": the countdown always begins at the full
    // window length, not at the time remaining.
    QTest::newRow("90 s started with 10 s left") << 90 << 10 << u"1:30"_s;
    QTest::newRow("3600 s") << 3600 << 1800 << u"60:0"_s;
}

void TestMockProvider::startQuizSavesStartedAndRunsTheWholeWindow()
{
    QFETCH(int, windowSeconds);
    QFETCH(int, secondsLeft);
    QFETCH(QString, time);

    // Example: 125 s with 100 left puts the window start 25 s before now and the end 100 s after
    // it.
    const qint64 start = m_now - qint64(windowSeconds - secondsLeft) * 1'000'000;
    const MockTest test = seedTest(textAt(start), textAt(start + qint64(windowSeconds) * 1'000'000));
    seedQuestion(test.id(), u"a,b"_s, u"0"_s);
    open(test);
    // Before starting there is no countdown, so time() reads "00:00".
    QCOMPARE(m_provider->time(), u"00:00"_s);
    QCOMPARE(nameOf(m_provider->status(test.startTime(), test.endTime())), nameOf(QuizStatus::ongoing));
    // Kept to show that starting does not overwrite the start time written when the attempt was
    // created.
    const QString createdAt = m_provider->attempt()->startTime();

    // An option chosen before starting must be discarded by startQuiz, which the empty selection
    // check below confirms.
    m_provider->chooseOption(1);
    // Moving the clock three seconds apart makes an overwritten start time differ from createdAt.
    m_now += 3'000'000;
    QCoro::waitFor(m_provider->startQuiz(test));

    QVERIFY(!m_provider->loading());
    QCOMPARE(nameOf(m_provider->status(test.startTime(), test.endTime())), nameOf(QuizStatus::started));
    QCOMPARE(m_provider->remainingSeconds(), windowSeconds);
    QCOMPARE(m_provider->time(), time);
    QVERIFY(m_provider->countdownRunning());
    QCOMPARE(m_provider->currentIndex(), 0);
    QVERIFY(m_provider->selectedAnswers().isEmpty());

    const Json stored = attemptsOf(test.id());
    QCOMPARE(int(stored.size()), 1);
    QCOMPARE(stored[0]["status"].get<std::string>(), "started");
    // The stored start_time still equals the creation time, even though startQuiz ran three
    // seconds later.
    QCOMPARE(QString::fromStdString(stored[0]["start_time"].get<std::string>()), createdAt);

    // Re-opened while started: the questions again, nothing chosen, no countdown.
    m_provider->chooseOption(0);
    open(test);
    QCOMPARE(nameOf(m_provider->status(test.startTime(), test.endTime())), nameOf(QuizStatus::started));
    QVERIFY(!m_provider->countdownRunning());
    QCOMPARE(m_provider->time(), u"00:00"_s);
    QVERIFY(m_provider->selectedAnswers().isEmpty());
}

void TestMockProvider::startQuizOutsideTheWindowWritesNothing()
{
    // A window from one to two minutes ahead, so the quiz is still upcoming.
    const MockTest test = seedTest(textAt(m_now + 60'000'000), textAt(m_now + 120'000'000));
    open(test);
    QCOMPARE(nameOf(m_provider->status(test.startTime(), test.endTime())), nameOf(QuizStatus::upcoming));

    // Starting before the window leaves no countdown and the stored attempt stays "upcoming".
    QCoro::waitFor(m_provider->startQuiz(test));
    QVERIFY(!m_provider->countdownRunning());
    QCOMPARE(attemptsOf(test.id())[0]["status"].get<std::string>(), "upcoming");

    // A submitted attempt is never moved back to started, even inside the window.
    const MockTest done = seedTest(textAt(m_now - 60'000'000), textAt(m_now + 60'000'000));
    seedAttempt(done.id(), u"submitted"_s);
    open(done);
    QCoro::waitFor(m_provider->startQuiz(done));
    QVERIFY(!m_provider->countdownRunning());
    QCOMPARE(attemptsOf(done.id())[0]["status"].get<std::string>(), "submitted");
}

void TestMockProvider::movingBetweenQuestions()
{
    const MockTest test = seedTest(textAt(m_now - 60'000'000), textAt(m_now + 60'000'000));
    for (int i = 0; i < 3; ++i)
        seedQuestion(test.id(), u"a,b,c"_s, u"0"_s);
    open(test);
    QCOMPARE(m_provider->questions().size(), 3);
    // The spy counts changed signals from here on, so the checks below see only the effects of
    // previous and next.
    QSignalSpy changed(m_provider.get(), &MockProvider::changed);

    // previous at the first question stays at index 0.
    m_provider->previous();
    QCOMPARE(m_provider->currentIndex(), 0);

    // next with no answer for the current question stays put, shows one toast, and emits no
    // changed signal.
    m_provider->next();
    QCOMPARE(m_provider->currentIndex(), 0);
    QCOMPARE(m_navigator.toasts(), QStringList{u"Please select an answer"_s});
    QCOMPARE(changed.count(), 0);

    // Once answered, next moves to index 1 and emits exactly one changed.
    m_provider->chooseOption(1);
    m_provider->next();
    QCOMPARE(m_provider->currentIndex(), 1);
    QCOMPARE(changed.count(), 1);

    // Ticking an option and unticking it again still counts as an answer.
    m_provider->toggleOption(2);
    m_provider->toggleOption(2);
    QCOMPARE(m_provider->selectedAnswers().value(1), QList<int>{});
    m_provider->next();
    QCOMPARE(m_provider->currentIndex(), 2);

    // The unanswered last question gives a second toast.
    m_provider->next();
    QCOMPARE(m_provider->currentIndex(), 2);
    QCOMPARE(m_navigator.toasts().size(), 2);
    QCOMPARE(m_navigator.lastToast(), u"Please select an answer"_s);

    // Answered, next at the last question neither moves, notifies nor shows a toast, since there
    // is no question after it.
    m_provider->chooseOption(0);
    const auto before = changed.count();
    m_provider->next();
    QCOMPARE(m_provider->currentIndex(), 2);
    QCOMPARE(changed.count(), before);
    QCOMPARE(m_navigator.toasts().size(), 2);

    // Two steps back reach index 0, and a third previous stays there.
    m_provider->previous();
    m_provider->previous();
    QCOMPARE(m_provider->currentIndex(), 0);
    m_provider->previous();
    QCOMPARE(m_provider->currentIndex(), 0);
}

void TestMockProvider::singleAndMultipleChoice()
{
    const MockTest test = seedTest(textAt(m_now - 60'000'000), textAt(m_now + 60'000'000));
    seedQuestion(test.id(), u"a,b,c"_s, u"1"_s);
    seedQuestion(test.id(), u"a,b,c"_s, u"0,2"_s);
    open(test);
    QSignalSpy changed(m_provider.get(), &MockProvider::changed);

    // chooseOption replaces the selection: choosing 2 then 0 leaves only [0].
    m_provider->chooseOption(2);
    m_provider->chooseOption(0);
    QCOMPARE(m_provider->selectedAnswers().value(0), QList<int>{0});
    m_provider->next();

    // toggleOption keeps options in the order they were ticked, giving [2, 0], and a second toggle
    // removes one.
    m_provider->toggleOption(2);
    m_provider->toggleOption(0);
    QCOMPARE(m_provider->selectedAnswers().value(1), (QList<int>{2, 0}));
    m_provider->toggleOption(2);
    QCOMPARE(m_provider->selectedAnswers().value(1), QList<int>{0});
    // Only the move to the next question notified; choosing never does.
    QCOMPARE(changed.count(), 1);
}

// Three questions: 0 has option 1 right, 1 has option 2 right, 2 has options 0 and 1 right.
void TestMockProvider::scoreIsSavedAsItsShortestText_data()
{
    // Every row uses the three questions seeded below; a question with no entry adds nothing, and
    // an empty list counts as wrong.
    QTest::addColumn<QString>("negativeMarks"); // as the JSON number stored with the test
    QTest::addColumn<QString>("answers");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("integral");

    // Per the expected results, a question scores 1 when any ticked option is right, otherwise
    // loses the negative mark: here 1 + 1 + 0 = 2.
    QTest::newRow("one right, one wrong with a tick right") << u"0.5"_s << u"1;0,2;-"_s << u"2"_s << true;
    // 1 for question 0, minus 0.5 for the empty list on question 1, and nothing for question 2:
    // 0.5.
    QTest::newRow("empty entry costs a real mark") << u"0.5"_s << u"1;;-"_s << u"0.5"_s << false;
    QTest::newRow("all right keeps the integer") << u"0.5"_s << u"1;2;1"_s << u"3"_s << true;
    // Two wrong answers at mark 1 give -1 - 1 = -2, still integral because the mark is.
    QTest::newRow("integer marks stay integer") << u"1"_s << u"0;;-"_s << u"-2"_s << true;
    // Question 2's option 2 is not among 0 and 1, so all three are wrong: 3 × -0.5 = -1.5.
    QTest::newRow("below zero with real marks") << u"0.5"_s << u"0;0;2"_s << u"-1.5"_s << false;
    QTest::newRow("no marks deducted") << u"0"_s << u"0;0;0,1"_s << u"1"_s << true;
    QTest::newRow("nothing answered") << u"0.5"_s << u"-"_s << u"0"_s << true;
    // 1 - 1.5 + 1 = 0.5.
    QTest::newRow("larger real mark") << u"1.5"_s << u"1;0;1"_s << u"0.5"_s << false;
    // -0.5 - 0.5 + 1 is zero, but real marks keep the text "0.0" rather than "0".
    QTest::newRow("real marks cancelling to zero") << u"0.5"_s << u"0;0;0"_s << u"0.0"_s << false;
    // 1 + 1 - 1.0 = 1.0, still not integral because the mark was written as a real number.
    QTest::newRow("whole real mark keeps its fraction") << u"1.0"_s << u"1;2;2"_s << u"1.0"_s << false;
}

void TestMockProvider::scoreIsSavedAsItsShortestText()
{
    QFETCH(QString, negativeMarks);
    QFETCH(QString, answers);
    QFETCH(QString, result);
    QFETCH(bool, integral);

    const MockTest test =
        seedTest(textAt(m_now - 60'000'000), textAt(m_now + 60'000'000), Json::parse(s(negativeMarks)));
    seedQuestion(test.id(), u"a,b,c"_s, u"1"_s);
    seedQuestion(test.id(), u"a,b,c"_s, u"2"_s);
    seedQuestion(test.id(), u"a,b,c"_s, u"0,1"_s);
    open(test);
    QCOMPARE(m_provider->questions().size(), 3);
    // Answers are only entered after startQuiz, because starting discards any earlier choices.
    QCoro::waitFor(m_provider->startQuiz(test));
    QVERIFY(m_provider->isStarted());

    const auto entries = parseAnswers(answers);
    // The loop stops at the first "-" entry, so the questions after it are left without an entry.
    for (qsizetype i = 0; i < entries.size() && entries.at(i); ++i) {
        if (i > 0)
            m_provider->next();
        QCOMPARE(m_provider->currentIndex(), int(i));
        for (const int option : *entries.at(i))
            m_provider->toggleOption(option);
        // An empty entry ticks option 0 and unticks it again, which records an empty list and lets
        // next move on.
        if (entries.at(i)->isEmpty()) {
            m_provider->toggleOption(0);
            m_provider->toggleOption(0);
        }
    }
    // score() is read before submitting so the stored text can be compared with it.
    const Number score = m_provider->score();
    QCOMPARE(score.toText(), result);
    QCOMPARE(score.isInteger(), integral);
    const auto expectedAnswers = m_provider->selectedAnswers();

    // Submission at a later clock time shows end_time records the moment of submission.
    m_now += 5'000'000;
    QCoro::waitFor(m_provider->submitQuiz(test));
    QVERIFY(!m_provider->loading());
    QVERIFY(!m_provider->countdownRunning());
    QVERIFY(m_provider->isSubmitted());
    QCOMPARE(nameOf(m_provider->status(test.startTime(), test.endTime())), nameOf(QuizStatus::submitted));

    const Json stored = attemptsOf(test.id());
    QCOMPARE(int(stored.size()), 1);
    QCOMPARE(stored[0]["status"].get<std::string>(), "submitted");
    QCOMPARE(QString::fromStdString(stored[0]["result"].get<std::string>()), result);
    QCOMPARE(QString::fromStdString(stored[0]["end_time"].get<std::string>()), textAt(m_now));
    // Builds the expected answers JSON: keys are question indexes as strings, values the selected
    // options, e.g. {"0":[1],"1":[0,2]}.
    Json expectedJson = Json::object();
    for (auto it = expectedAnswers.cbegin(); it != expectedAnswers.cend(); ++it) {
        Json options = Json::array();
        for (const int option : it.value())
            options.push_back(option);
        expectedJson[std::to_string(it.key())] = options;
    }
    const Json storedAnswers = Json::parse(stored[0]["answers"].get<std::string>());
    QVERIFY2(storedAnswers == expectedJson, storedAnswers.dump().c_str());
    // Compared as standard containers: Qt 6.4 compares an empty QList by
    // handing memcmp a null pointer, which UBSan reports.
    const auto plain = [](const QMap<int, QList<int>> &given) {
        // Copies into std::map and std::vector so the comparison never goes through QList's
        // equality.
        std::map<int, std::vector<int>> out;
        for (auto it = given.cbegin(); it != given.cend(); ++it)
            out[it.key()] = std::vector<int>(it.value().cbegin(), it.value().cend());
        return out;
    };
    QVERIFY(plain(m_provider->attempt()->answers()) == plain(expectedAnswers));
}

void TestMockProvider::onlyTheFirst100QuestionsLoad()
{
    const MockTest test = seedTest(textAt(m_now - 60'000'000), textAt(m_now + 60'000'000));
    // One more than the limit, so loading exactly 100 shows the extra question is cut off.
    for (int i = 0; i < 101; ++i)
        seedQuestion(test.id(), u"a,b"_s, u"0"_s);
    open(test);
    QCOMPARE(m_provider->questions().size(), 100);
}

void TestMockProvider::countdownSubmitsOnceAtZero()
{
    // A three-second window starting one second ago, so remainingSeconds starts at the full 3.
    const MockTest test = seedTest(textAt(m_now - 1'000'000), textAt(m_now + 2'000'000));
    seedQuestion(test.id(), u"a,b"_s, u"1"_s);
    seedQuestion(test.id(), u"a,b"_s, u"1"_s);
    open(test);
    // A 20 ms tick lets the three-second countdown finish well inside the 10 s wait.
    m_provider->setTickInterval(std::chrono::milliseconds(20));
    QCoro::waitFor(m_provider->startQuiz(test));
    QCOMPARE(m_provider->remainingSeconds(), 3);
    // Only question 0 is answered, and correctly, so the stored result is "1" and answers hold
    // just {"0":[1]}.
    m_provider->chooseOption(1);

    // Nothing holds the quiz on screen: the holder's own timer runs down and submits.
    QTRY_VERIFY_WITH_TIMEOUT(m_provider->isSubmitted() && !m_provider->loading(), 10000);
    QVERIFY(!m_provider->countdownRunning());
    QCOMPARE(m_provider->time(), u"00:00"_s);
    // One submit line shows the countdown's submission ran once and was not repeated after
    // reaching zero.
    QCOMPARE(m_submitLines.size(), 1);

    const Json stored = attemptsOf(test.id());
    QCOMPARE(int(stored.size()), 1);
    QCOMPARE(stored[0]["status"].get<std::string>(), "submitted");
    QCOMPARE(stored[0]["result"].get<std::string>(), "1");
    QCOMPARE(QString::fromStdString(stored[0]["answers"].get<std::string>()), uR"({"0":[1]})"_s);
}

void TestMockProvider::submittingTwiceWritesOnce()
{
    const MockTest test = seedTest(textAt(m_now - 60'000'000), textAt(m_now + 60'000'000));
    seedQuestion(test.id(), u"a,b"_s, u"1"_s);
    open(test);
    QCoro::waitFor(m_provider->startQuiz(test));
    m_provider->chooseOption(1);

    m_now += 1'000'000;
    // The first submission's end time; the later checks show the overlapping second call did not
    // overwrite it.
    const QString firstEnd = textAt(m_now);
    // Started without awaiting, so the second submission below begins while this one is in flight.
    auto first = m_provider->submitQuiz(test);
    m_now += 1'000'000;
    // A changed answer during the first submission must not reach the stored result, which stays
    // "1".
    m_provider->chooseOption(0);
    QCoro::waitFor(m_provider->submitQuiz(test));
    QCoro::waitFor(first);
    // Once submitted, a later press writes nothing either.
    QCoro::waitFor(m_provider->submitQuiz(test));

    // Three calls produced a single submit line and the stored record kept the first call's
    // values.
    QCOMPARE(m_submitLines.size(), 1);
    QVERIFY(!m_provider->loading());
    const Json stored = attemptsOf(test.id());
    QCOMPARE(int(stored.size()), 1);
    QCOMPARE(QString::fromStdString(stored[0]["end_time"].get<std::string>()), firstEnd);
    QCOMPARE(stored[0]["result"].get<std::string>(), "1");
}

void TestMockProvider::serviceDownEndsLoadingWithinTheRetryBound()
{
    // A port that was just free refuses connections.
    QTcpServer probe;
    // Listening on port zero lets the system pick a free port, which is closed again right away.
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    const InstallationSettings working = InstallationSettings::current();
    InstallationSettings down = working;
    // Only the base URL changes; the API key and other settings stay as they were.
    down.apiBaseUrl = u"http://127.0.0.1:%1/public/api/"_s.arg(port);
    InstallationSettings::setCurrent(down);
    // Restores the working settings when the test returns, even after a failed check, so later
    // tests reach the service again.
    const auto restore = qScopeGuard([&] { InstallationSettings::setCurrent(working); });

    // Seeded while the working service is still running, before any request goes to the closed
    // port.
    const MockTest test = seedTest(textAt(m_now - 60'000'000), textAt(m_now + 60'000'000));
    QElapsedTimer elapsed;
    elapsed.start();
    open(test);
    QVERIFY(!m_provider->loading());
    // With no reply, no attempt and no questions are held, and loading has ended.
    QVERIFY(!m_provider->attempt());
    QVERIFY(m_provider->questions().isEmpty());
    QVERIFY(elapsed.elapsed() < 5000);

    // A start that cannot reach the service leaves no countdown behind.
    QCoro::waitFor(m_provider->startQuiz(test));
    QVERIFY(!m_provider->loading());
    QVERIFY(!m_provider->countdownRunning());
    // The window is open and no start was recorded, so the status reads ongoing rather than
    // started.
    QCOMPARE(nameOf(m_provider->status(test.startTime(), test.endTime())), nameOf(QuizStatus::ongoing));

    QCoro::waitFor(m_provider->submitQuiz(test));
    QVERIFY(!m_provider->loading());
    // A submit that cannot reach the service leaves loading off and the quiz not submitted.
    QVERIFY(!m_provider->isSubmitted());
}

void TestMockProvider::nonsenseRepliesEndLoadingWithinTheRetryBound_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("rounds"); // rounds of create and read after the first read

    // A text body on a failure makes the list operation raise: no page came
    // back, so one round is tried and no more.
    QTest::newRow("text on a 500") << 500 << QByteArray("text/plain") << QByteArray("Internal Server Error")
                                   << 1;
    // These decode to an empty page: the service answered, just not usefully.
    QTest::newRow("HTML on a 200") << 200 << QByteArray("text/html") << QByteArray("<html>maintenance</html>")
                                   << MockProvider::kAttemptRounds;
    // Valid JSON, but every field has the wrong type, so it decodes to an empty page as well.
    QTest::newRow("page of wrong types")
        << 200 << QByteArray("application/json") << QByteArray(R"({"data":[1,2],"total":"many","message":7})")
        << MockProvider::kAttemptRounds;
}

void TestMockProvider::nonsenseRepliesEndLoadingWithinTheRetryBound()
{
    QFETCH(int, status);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(int, rounds);

    ScriptedResponder responder;
    QVERIFY(responder.start());
    // Every request, whatever its path, gets this same reply.
    responder.respondAlways(ScriptedResponder::Reply::text(status, body, contentType));
    const InstallationSettings working = InstallationSettings::current();
    InstallationSettings nonsense = working;
    nonsense.apiBaseUrl = responder.baseUrl();
    InstallationSettings::setCurrent(nonsense);
    const auto restore = qScopeGuard([&] { InstallationSettings::setCurrent(working); });

    // Built locally with only an id and a window, since the scripted responder stores nothing to
    // seed.
    const MockTest test = MockTest::fromJson(Json{{"id", s(newId())},
                                                  {"start_time", s(textAt(m_now - 60'000'000))},
                                                  {"end_time", s(textAt(m_now + 60'000'000))}});
    open(test);
    QVERIFY(!m_provider->loading());
    QVERIFY(m_provider->questions().isEmpty());
    QVERIFY(!m_provider->attempt());

    // The questions, the first read, then per round one create and one read.
    const auto requests = responder.requests();
    // Example: the 500 row has one round, giving 2 + 2 × 1 = 4 requests.
    QCOMPARE(requests.size(), 2 + 2 * rounds);
    // Questions are requested before any attempt lookup.
    QCOMPARE(requests.first().path, QByteArray("/public/api/rest/quiz_questions"));
    QSet<QByteArray> createdPaths;
    int creates = 0;
    for (const auto &request : requests) {
        if (request.method == "PUT") {
            ++creates;
            createdPaths.insert(request.path);
        }
    }
    QCOMPARE(creates, rounds);
    // Every retried create writes the same record.
    QCOMPARE(createdPaths.size(), 1);

    // Cleared so only requests made by the submission would be recorded from here on.
    responder.clearRequests();
    QCoro::waitFor(m_provider->submitQuiz(test));
    QVERIFY(!m_provider->loading());
    QVERIFY(!m_provider->isSubmitted());
    // The submission logs its line once even though it fails and does not mark the quiz submitted.
    QCOMPARE(m_submitLines.size(), 1);
}

QTEST_GUILESS_MAIN(TestMockProvider)
#include "tst_mock_provider.moc"
