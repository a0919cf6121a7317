/*
 * Drives one mock test from loading to submission. init() clears the state, get() loads the
 * questions, and myTest() reads or creates the user's attempt; startQuiz() and submitQuiz() save
 * the attempt with a new status and then read it back. Every coroutine records m_generation on
 * entry and checks it after each await: it stops if the provider is gone or init() has bumped the
 * generation, so work for an earlier test never writes into the current one. Service failures in
 * reads and saves are caught and logged, and each write is followed by a read, so m_attempt
 * follows what the service holds. A timer decrements m_remainingSeconds and, at zero, submits the
 * test that startQuiz remembered.
 */
#include "core/mock_test/mock_provider.h"

#include "core/app_providers.h"
#include "core/config/app_const.h"
#include "core/config/navigator.h"
#include "core/log.h"
#include "core/models/local_date_time.h"
#include "core/services/rest_operations.h"
#include "core/services/shared_preferences_services.h"

#include <QCoroTimer>
#include <QPointer>

#include <algorithm>
#include <exception>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// What an exception says, for the log.
QString describe(const std::exception_ptr &error)
{
    // Rethrowing is the only way to reach the object inside an exception_ptr: a std::exception
    // gives its what() text, and anything else gives a fixed phrase.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return u"unknown error"_s;
    }
}

// Clears an in-flight marker when the operation ends however it ends, unless a
// newer operation has taken the marker over meanwhile.
class InFlight
{
public:
    // Claims the marker for this generation at once, so a second startQuiz or submitQuiz for the
    // same generation sees it set and turns back.
    InFlight(MockProvider *owner, std::optional<quint64> *marker, quint64 generation)
        : m_owner(owner)
        , m_marker(marker)
        , m_generation(generation)
    {
        *m_marker = generation;
    }
    ~InFlight()
    {
        // m_marker points into the provider, so it is touched only while the QPointer still sees
        // the provider alive; a marker that already holds a newer generation is left for that
        // operation to clear.
        if (m_owner && *m_marker == m_generation)
            m_marker->reset();
    }
    InFlight(const InFlight &) = delete;
    InFlight &operator=(const InFlight &) = delete;

private:
    QPointer<MockProvider> m_owner;
    std::optional<quint64> *m_marker;
    quint64 m_generation;
};

// Built outside the coroutines: g++ 12 rejects braced JSON with string
// literals inside a coroutine body.
Json questionsFilter(const QString &testId)
{
    return Json{{"test_id", testId.toStdString()}};
}

Json attemptFilter(const QString &userId, const QString &testId)
{
    return Json{{"user_id", userId.toStdString()}, {"test_id", testId.toStdString()}};
}

} // namespace

MockProvider::MockProvider(QObject *parent) : QObject(parent)
{
    // One tick is one countdown second; setTickInterval only changes how long that second lasts.
    m_countdown.setInterval(std::chrono::seconds(1));
    connect(&m_countdown, &QTimer::timeout, this, &MockProvider::onTick);
}

MockProvider::~MockProvider() = default;

MockProvider *MockProvider::of()
{
    return AppProviders::mockProvider();
}

void MockProvider::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

void MockProvider::setUserIdSource(UserIdSource source)
{
    m_userId = std::move(source);
}

void MockProvider::setTickInterval(std::chrono::milliseconds interval)
{
    m_countdown.setInterval(interval);
}

qint64 MockProvider::now() const
{
    // An injected clock takes precedence over the wall clock and uses the same
    // microseconds-since-epoch unit.
    return m_clock ? m_clock() : LocalDateTime::now().microsecondsSinceEpoch();
}

QString MockProvider::userId() const
{
    return m_userId ? m_userId() : SharedPreferencesServices::uid();
}

QCoro::Task<> MockProvider::init(MockTest test)
{
    // The new generation makes any earlier get, myTest, startQuiz or submitQuiz still suspended
    // bail out after its next await, because its saved generation no longer matches.
    const quint64 generation = ++m_generation;
    m_loading = true;
    m_currentIndex = 0;
    m_selectedAnswers.clear();
    m_remainingSeconds = 0;
    stopCountdown();
    // The previous test's questions and attempt must not stand in for this
    // test's while (or if) they fail to load.
    m_questions.clear();
    m_attempt.reset();
    m_negativeMarks = Number();
    m_countdownTest.reset();
    Q_EMIT changed();

    // The QPointer turns null if the provider is destroyed while suspended, and that is checked
    // before any member is touched after an await.
    QPointer<MockProvider> self(this);
    co_await get(test);
    if (!self || !isCurrent(generation))
        co_return;
    co_await myTest(test);
    if (!self || !isCurrent(generation))
        co_return;
    m_loading = false;
    Q_EMIT changed();
}

QCoro::Task<> MockProvider::get(MockTest test)
{
    // Reads the generation without bumping it, so a get started by init belongs to that init's
    // test.
    const quint64 generation = m_generation;
    QPointer<MockProvider> self(this);
    QList<QuizQuestion> questions;
    try {
        const QuizQuestion questionKind;
        // Asks for page 1 with 100 entries, filtered on the test id; on failure questions stays
        // empty, so the quiz shows none rather than the previous test's.
        auto page = co_await questionKind.list(1, 100, questionsFilter(test.id()));
        questions = std::move(page.data);
    } catch (...) {
        Log::error(u"Questions of test "_s + test.id() + u" could not be read: "_s
                   + describe(std::current_exception()));
    }
    if (!self || !isCurrent(generation))
        co_return;
    // A service that ignores the page size must not make the quiz longer.
    if (questions.size() > 100)
        questions.resize(100);
    // Questions and negative marks are set together and only after the generation check, so a late
    // reply never lands in another test.
    m_questions = std::move(questions);
    m_negativeMarks = test.negativeMarks();
    Q_EMIT changed();
}

QCoro::Task<MockProvider::AttemptRead> MockProvider::readAttempt(QString testId) const
{
    AttemptRead read;
    try {
        const MyMockTest attemptKind;
        // Filters on both the current user and the test and asks for at most 10; only the first
        // attempt returned is used.
        const auto page = co_await attemptKind.list(1, 10, attemptFilter(userId(), testId));
        // A page numbered 0 is what a request that got no answer decodes to.
        read.answered = page.currentPage != 0;
        if (!page.data.isEmpty())
            read.attempt = page.data.first();
    } catch (...) {
        Log::error(u"Attempt at test "_s + testId + u" could not be read: "_s
                   + describe(std::current_exception()));
    }
    co_return read;
}

QCoro::Task<MockProvider::AttemptSave> MockProvider::saveAttempt(MyMockTest attempt) const
{
    AttemptSave result;
    try {
        // A throwing request leaves saved empty, which callers take as not saved; message then
        // holds the exception text instead of the service's message.
        auto reply = co_await attempt.createOrUpdate();
        result.saved = std::move(reply.details);
        result.message = reply.message;
    } catch (...) {
        result.message = describe(std::current_exception());
        Log::error(u"Attempt could not be saved: "_s + result.message);
    }
    co_return result;
}

QCoro::Task<> MockProvider::myTest(MockTest test)
{
    const quint64 generation = m_generation;
    QPointer<MockProvider> self(this);

    // Reading first means no new attempt is created when one already exists.
    AttemptRead read = co_await readAttempt(test.id());
    if (!self || !isCurrent(generation))
        co_return;
    m_attempt = std::move(read.attempt);
    Q_EMIT changed();
    if (m_attempt)
        co_return;

    // The new attempt keeps one id through every round, so a create that
    // reached the service although its reply was lost is overwritten, not
    // doubled. Creating is repeated only while it fails; reading again only
    // while the service answers, since waiting out one more time-out of an
    // unreachable service helps nobody.
    MyMockTest fresh = currentTest(test);
    MyMockTest::Changes withId;
    // The id is fixed before the loop; currentTest gave an empty id here because m_attempt is
    // still empty.
    withId.id = RestOperations::newId();
    fresh = fresh.copyWith(withId);
    bool created = false;
    // With kAttemptRounds at 3: round 0 saves and reads an empty page; round 1 waits m_retryDelay
    // and, since the save succeeded, only reads again. The loop ends at the first round that finds
    // the attempt or gets no answer.
    for (int round = 0; round < kAttemptRounds; ++round) {
        if (round > 0) {
            co_await QCoro::sleepFor(m_retryDelay);
            if (!self || !isCurrent(generation))
                co_return;
        }
        if (!created) {
            const AttemptSave save = co_await saveAttempt(fresh);
            if (!self || !isCurrent(generation))
                co_return;
            // Once a save returns a record, later rounds only read; a failed save is repeated next
            // round with the same id.
            created = save.saved.has_value();
        }
        read = co_await readAttempt(test.id());
        if (!self || !isCurrent(generation))
            co_return;
        m_attempt = std::move(read.attempt);
        Q_EMIT changed();
        // Stop once the attempt is found, or once the read got no page at all.
        if (m_attempt || !read.answered)
            break;
    }
    if (!m_attempt)
        Log::warning(u"No attempt at test "_s + test.id()
                     + u" could be created and read back; going on without one"_s);
}

// A loaded attempt is returned unchanged; otherwise a fresh record is built with empty id and
// result, the test id, the user, and start and end both set to now.
MyMockTest MockProvider::currentTest(const MockTest &test) const
{
    if (m_attempt)
        return *m_attempt;
    const QString nowText = LocalDateTime::fromMicrosecondsSinceEpoch(now()).toText();
    MyMockTest::Changes fresh;
    fresh.id = QString();
    fresh.testId = test.id();
    fresh.userId = userId();
    // With no attempt loaded, isStarted and isSubmitted are false, so the status comes from the
    // test window alone.
    fresh.status = nameOf(status(test.startTime(), test.endTime()));
    fresh.startTime = nowText;
    fresh.endTime = nowText;
    fresh.trId = QString();
    fresh.result = QString();
    fresh.answers = Answers();
    return MyMockTest{}.copyWith(fresh);
}

MyMockTest MockProvider::startedAttempt(const MockTest &test) const
{
    MyMockTest::Changes started;
    started.status = nameOf(QuizStatus::started);
    // Only the status differs from currentTest, so an existing attempt keeps its id and a missing
    // one keeps an empty id for the save to create.
    return currentTest(test).copyWith(started);
}

MyMockTest MockProvider::submittedAttempt(const MockTest &test) const
{
    MyMockTest::Changes submitted;
    submitted.status = nameOf(QuizStatus::submitted);
    submitted.endTime = LocalDateTime::fromMicrosecondsSinceEpoch(now()).toText();
    // The result is the score text at this moment, saved together with the chosen answers.
    submitted.result = score().toText();
    submitted.answers = m_selectedAnswers;
    return currentTest(test).copyWith(submitted);
}

bool MockProvider::isStarted() const
{
    return m_attempt && m_attempt->status() == nameOf(QuizStatus::started);
}

bool MockProvider::isSubmitted() const
{
    return m_attempt && m_attempt->status() == nameOf(QuizStatus::submitted);
}

QuizStatus MockProvider::status(const QString &startTime, const QString &endTime) const
{
    // The attempt's own status takes precedence over the clock, so a started test stays started
    // after its window closes.
    if (isStarted())
        return QuizStatus::started;
    if (isSubmitted())
        return QuizStatus::submitted;
    const auto start = LocalDateTime::parse(startTime);
    const auto end = LocalDateTime::parse(endTime);
    // A window that cannot be read can be neither waited for nor taken: it shows as closed.
    if (!start || !end)
        return QuizStatus::expired;
    // Example with start 100 and end 200 (microseconds): now 50 is upcoming, 150 is ongoing and
    // 250 is expired.
    const qint64 current = now();
    if (current < start->microsecondsSinceEpoch())
        return QuizStatus::upcoming;
    if (current > start->microsecondsSinceEpoch() && current < end->microsecondsSinceEpoch())
        return QuizStatus::ongoing;
    return QuizStatus::expired;
}

QString MockProvider::time() const
{
    if (m_remainingSeconds <= 0)
        return u"00:00"_s;
    // Minutes and seconds are not zero-padded: 125 seconds reads as 2:5.
    return QString::number(m_remainingSeconds / 60) + u':' + QString::number(m_remainingSeconds % 60);
}

Number MockProvider::score() const
{
    // Starts from the integer 0, so integer negative marks keep the total an integer.
    Number total(qint64(0));
    for (auto it = m_selectedAnswers.cbegin(); it != m_selectedAnswers.cend(); ++it) {
        const int position = it.key();
        const bool hasQuestion = position >= 0 && position < m_questions.size();
        bool right = false;
        if (hasQuestion) {
            // One correct option among those ticked is enough, and an answer keyed to a position
            // outside the questions counts as wrong. Example: three answers, two of them right,
            // with negative marks 0.25, gives 2 - 0.25 = 1.75.
            for (const auto correct : m_questions.at(position).correctIndex()) {
                if (it.value().contains(correct)) {
                    right = true;
                    break;
                }
            }
        }
        if (right)
            total += Number(qint64(1));
        else
            total -= m_negativeMarks;
    }
    return total;
}

QCoro::Task<> MockProvider::startQuiz(MockTest test)
{
    // Only a test inside its window may start, and only once at a time: a
    // started or submitted attempt is never moved back to "started".
    if (m_startingGeneration == m_generation || m_submittingGeneration == m_generation
        || status(test.startTime(), test.endTime()) != QuizStatus::ongoing) {
        // Refused when a start or submission is already running for this generation, or when the
        // status is not ongoing, which also covers an attempt already started or submitted.
        Log::warning(u"Test "_s + test.id() + u" cannot start now"_s);
        co_return;
    }
    const quint64 generation = m_generation;
    QPointer<MockProvider> self(this);
    // Declared after the checks, so a refused call never touches the marker; it is cleared on
    // every return below, early ones included.
    InFlight inFlight(this, &m_startingGeneration, generation);

    m_loading = true;
    Q_EMIT changed();

    const AttemptSave save = co_await saveAttempt(startedAttempt(test));
    if (!self || !isCurrent(generation))
        co_return;
    // False means the provider went away or moved on, so nothing below may touch its state.
    if (!co_await rereadAttempt(test, save.saved))
        co_return;

    m_currentIndex = 0;
    m_selectedAnswers.clear();
    m_loading = false;
    // A start that did not reach the service leaves the test to be started
    // again; no hidden countdown may submit an attempt that never started.
    if (isStarted()) {
        // The duration is clamped into int range. A negative duration starts at 0, and the first
        // tick then drops to -1 and submits.
        m_remainingSeconds = static_cast<int>(
            std::clamp<qint64>(test.totalDurationSeconds(), 0, std::numeric_limits<int>::max()));
        // Remembered so that the tick at zero can submit this same test without any caller.
        m_countdownTest = test;
    } else {
        Log::warning(u"Test "_s + test.id() + u" was not started: the attempt could not be saved"_s);
    }
    Q_EMIT changed();
    // The timer starts only after changed() and only when the reread confirms the started status.
    if (isStarted())
        m_countdown.start();
}

QCoro::Task<bool> MockProvider::rereadAttempt(MockTest test, std::optional<MyMockTest> saved)
{
    const quint64 generation = m_generation;
    QPointer<MockProvider> self(this);
    // myTest returns right after its first read when that read finds an attempt; otherwise it
    // enters its create-and-read loop.
    co_await myTest(std::move(test));
    if (!self || !isCurrent(generation))
        co_return false;
    // The write went through but could not be read back: the saved record is what the service holds.
    if (!m_attempt && saved)
        m_attempt = std::move(saved);
    co_return true;
}

QCoro::Task<> MockProvider::submitQuiz(MockTest test)
{
    // The countdown stops before the guard, so a refused submission also halts it.
    stopCountdown();
    // One submission at a time, and a submitted attempt is never written again.
    if (m_submittingGeneration == m_generation || isSubmitted()) {
        Log::warning(u"Test "_s + test.id() + u" is already being submitted or was submitted"_s);
        co_return;
    }
    const quint64 generation = m_generation;
    QPointer<MockProvider> self(this);
    InFlight inFlight(this, &m_submittingGeneration, generation);

    m_loading = true;
    Q_EMIT changed();

    // Built before the await, so the score and end time are those of the moment the submission
    // began.
    const MyMockTest submission = submittedAttempt(test);
    const AttemptSave save = co_await saveAttempt(submission);
    Log::debug(u"WFT "_s + save.message);
    if (!self || !isCurrent(generation))
        co_return;
    if (!co_await rereadAttempt(test, save.saved))
        co_return;
    m_loading = false;
    Q_EMIT changed();
}

void MockProvider::onTick()
{
    --m_remainingSeconds;
    // Example: with 2 seconds left, the first tick leaves 1, and the second reaches 0, stops the
    // timer and submits.
    if (m_remainingSeconds <= 0) {
        stopCountdown();
        if (m_countdownTest) {
            QPointer<MockProvider> self(this);
            const MockTest test = *m_countdownTest;
            // Not awaited: the tick returns to the event loop while the submission waits on the service.
            [](QPointer<MockProvider> provider, MockTest started) -> QCoro::Task<> {
                try {
                    if (provider)
                        co_await provider->submitQuiz(std::move(started));
                } catch (...) {
                    Log::error(u"Submission at the end of the countdown failed: "_s
                               + describe(std::current_exception()));
                }
            }(self, test);
        }
    }
    Q_EMIT changed();
}

void MockProvider::stopCountdown()
{
    m_countdown.stop();
}

void MockProvider::next()
{
    // Moving forward needs an answer for the current question; the toast is shown only when a
    // navigator is registered.
    if (!m_selectedAnswers.contains(m_currentIndex)) {
        if (Navigator *navigator = AppConst::navKey())
            navigator->showToast(u"Please select an answer"_s);
        return;
    }
    // With no questions the bound is -1, so the index never moves; on the last question next()
    // does nothing.
    if (m_currentIndex < m_questions.size() - 1) {
        ++m_currentIndex;
        Q_EMIT changed();
    }
}

void MockProvider::previous()
{
    if (m_currentIndex > 0) {
        --m_currentIndex;
        Q_EMIT changed();
    }
}

void MockProvider::chooseOption(int option)
{
    // Single choice: replaces any earlier choice for this question with just this option; no
    // changed() is emitted.
    m_selectedAnswers.insert(m_currentIndex, QList<int>{option});
}

void MockProvider::toggleOption(int option)
{
    // Multiple choice: ticking an option twice unticks it, and the list keeps the options in the
    // order they were ticked.
    QList<int> chosen = m_selectedAnswers.value(m_currentIndex);
    if (chosen.contains(option))
        chosen.removeAll(option);
    else
        chosen.append(option);
    m_selectedAnswers.insert(m_currentIndex, chosen);
}
