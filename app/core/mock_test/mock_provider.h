#pragma once

// The app-wide holder of the one open mock test: its questions, the signed-in
// user's attempt, the answers chosen so far and the quiz countdown. Screens
// listen to changed() and redraw; nothing here ever raises a remote failure.
//
// The countdown belongs to this holder, not to a screen: leaving the quiz
// screen does not stop it, and at zero the attempt is submitted all the same.

#include "core/config/quiz_status.h"
#include "core/models/mock_test.h"
#include "core/models/my_mock_test.h"
#include "core/models/number.h"
#include "core/models/quiz_question.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

class MockProvider : public QObject
{
    Q_OBJECT
public:
    // The current time in microseconds since the epoch; replaceable so that
    // tests can stand at the exact edges of a test's window.
    using Clock = std::function<qint64()>;
    // The signed-in user's id ("" when nobody is signed in).
    using UserIdSource = std::function<QString()>;
    using Answers = MyMockTest::Answers;

    explicit MockProvider(QObject *parent = nullptr);
    ~MockProvider() override;

    // The app-wide instance, as the application root registered it (nullptr before).
    static MockProvider *of();

    // Resets everything and loads the test's questions and the user's attempt.
    QCoro::Task<> init(MockTest test);
    // Loads the test's questions (the first 100) and its negative marks.
    QCoro::Task<> get(MockTest test);
    // Loads the user's attempt at the test, creating it when there is none.
    QCoro::Task<> myTest(MockTest test);
    // The loaded attempt, or a new unsaved one for the test as of now.
    MyMockTest currentTest(const MockTest &test) const;

    QuizStatus status(const QString &startTime, const QString &endTime) const;
    bool isStarted() const;
    bool isSubmitted() const;

    // The countdown as minutes:seconds without leading zeros, "00:00" at or below zero.
    QString time() const;
    // One point per answered question with a correct option ticked, minus the
    // negative marks for every other answered one.
    Number score() const;

    // Marks the attempt started and starts the countdown at the test's whole window length.
    QCoro::Task<> startQuiz(MockTest test);
    // Scores and saves the attempt as submitted; at most one submission at a time.
    QCoro::Task<> submitQuiz(MockTest test);

    void next();
    void previous();
    void chooseOption(int option);
    void toggleOption(int option);

    int currentIndex() const { return m_currentIndex; }
    const Answers &selectedAnswers() const { return m_selectedAnswers; }
    int remainingSeconds() const { return m_remainingSeconds; }
    bool loading() const { return m_loading; }
    const QList<QuizQuestion> &questions() const { return m_questions; }
    const std::optional<MyMockTest> &attempt() const { return m_attempt; }
    Number negativeMarks() const { return m_negativeMarks; }
    bool countdownRunning() const { return m_countdown.isActive(); }

    void setClock(Clock clock);
    void setUserIdSource(UserIdSource source);
    // One countdown second lasts this long (tests shorten it).
    void setTickInterval(std::chrono::milliseconds interval);
    // The pause between two reads of an attempt that was just created but not yet found.
    void setRetryDelay(std::chrono::milliseconds delay) { m_retryDelay = delay; }

    // At most this many times an attempt is created (while creating fails) and
    // read back (while the service answers) before going on without one.
    static constexpr int kAttemptRounds = 3;

Q_SIGNALS:
    void changed();

private:
    struct AttemptRead
    {
        std::optional<MyMockTest> attempt;
        bool answered = false; // the service answered with a page, empty or not
    };
    QCoro::Task<AttemptRead> readAttempt(QString testId) const;
    struct AttemptSave
    {
        std::optional<MyMockTest> saved;
        QString message; // the service's message, or what went wrong
    };
    QCoro::Task<AttemptSave> saveAttempt(MyMockTest attempt) const;
    // Reads the attempt back after a write, keeping the saved record when the
    // read brings none. False when the provider went away or moved on to
    // another test meanwhile: the caller must then stop.
    QCoro::Task<bool> rereadAttempt(MockTest test, std::optional<MyMockTest> saved);
    // The attempt as startQuiz and submitQuiz save it, every other field kept.
    MyMockTest startedAttempt(const MockTest &test) const;
    MyMockTest submittedAttempt(const MockTest &test) const;
    void onTick();
    void stopCountdown();
    qint64 now() const;
    QString userId() const;
    bool isCurrent(quint64 generation) const { return generation == m_generation; }

    int m_currentIndex = 0;
    Answers m_selectedAnswers;
    QTimer m_countdown;
    int m_remainingSeconds = 0;
    bool m_loading = true;
    QList<QuizQuestion> m_questions;
    std::optional<MyMockTest> m_attempt;
    Number m_negativeMarks;

    // The test the countdown submits when it reaches zero.
    std::optional<MockTest> m_countdownTest;
    // Bumped by init(): work begun for an earlier test must not write into the new one.
    quint64 m_generation = 0;
    // The generation whose start or submission is under way, if any.
    std::optional<quint64> m_startingGeneration;
    std::optional<quint64> m_submittingGeneration;

    Clock m_clock;
    UserIdSource m_userId;
    std::chrono::milliseconds m_retryDelay{300};
};
