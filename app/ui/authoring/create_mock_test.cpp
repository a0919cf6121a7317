/*
 * Builds the screen that creates a mock test or, when the route hands one over, edits it. It holds
 * the test fields, a start–end window picked in dialogs, and a list of pending questions. In edit
 * mode the first show loads the saved questions and records their ids in m_savedQuestionIds. On
 * submit, the saved ids missing from the list become removals. onSubmit() validates, then builds a
 * shared Draft and awaits MockTestPublisher::publish. It takes back the draft's questions either
 * way, then pops the screen with true on success or shows and emits the error on failure.
 */
#include "ui/authoring/create_mock_test.h"

#include "core/async/detached_task.h"
#include "core/log.h"
#include "core/models/json_read.h"
#include "core/services/rest_operations.h"
#include "ui/authoring/authoring_scaffold.h"
#include "ui/authoring/create_question_screen.h"
#include "ui/authoring/mock_test_publisher.h"
#include "ui/authoring/pending_question_row.h"
#include "ui/authoring/window_time_dialog.h"
#include "ui/navigation/screen_factory.h"
#include "ui/navigation/w_router_pp.h"
#include "ui/theme/my_text.h"
#include "ui/widgets/busy_overlay.h"
#include "ui/widgets/text_field.h"
#include "ui/widgets/toast.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// No params object or no "mock_test" key means create mode; an unreadable test is logged and also
// falls back to create mode.
std::optional<MockTest> handedTest(const Route &route)
{
    const Json &params = route.params();
    if (!params.is_object() || !params.contains("mock_test"))
        return std::nullopt;
    try {
        return MockTest::fromJson(params["mock_test"]);
    } catch (const std::exception &error) {
        Log::warning(u"The test to edit could not be read: "_s + QString::fromUtf8(error.what()));
        return std::nullopt;
    }
}

// A route without params, which opens the screen in create mode.
Route sampleRoute()
{
    return Route(CreateMockTest::routeName());
}

const bool registered = ScreenFactory::registerRoute(
    CreateMockTest::routeName(), [](const Route &route) { return new CreateMockTest(handedTest(route)); },
    u"Create Test"_s, sampleRoute());

// Blank or whitespace-only text gives "Required"; any text MockTestPublisher::amount rejects gives
// the number message; anything else passes.
QString amountRule(const QString &text)
{
    if (text.trimmed().isEmpty())
        return u"Required"_s;
    if (!MockTestPublisher::amount(text))
        return u"Enter a number of 0 or more"_s;
    return {};
}

TextField *numberField(const QString &label)
{
    auto *field = new TextField(label, label, MyText::labelStyle());
    // The hint only shapes the on-screen keyboard; amountRule decides validity.
    field->edit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    field->setValidator(&amountRule);
    return field;
}

QLabel *errorLabel()
{
    auto *label = new QLabel;
    label->setStyleSheet(u"color: #E53935;"_s);
    label->setWordWrap(true);
    // Hidden until validate() fills and shows it.
    label->hide();
    return label;
}

QString numberText(const Number &number)
{
    // Shows the number exactly as its JSON is dumped.
    return QString::fromStdString(number.toJson().dump());
}

} // namespace

QString CreateMockTest::routeName()
{
    return u"create-mock-test"_s;
}

CreateMockTest::CreateMockTest(std::optional<MockTest> editing, QWidget *parent)
    : QWidget(parent)
    , m_editing(std::move(editing))
    , m_name(new TextField(u"Test Name"_s, u"Test Name"_s, MyText::labelStyle()))
    , m_description(new QPlainTextEdit)
    , m_descriptionError(errorLabel())
    , m_negativeMarks(numberField(u"Negative Marks"_s))
    , m_fee(numberField(u"Test Fee"_s))
    , m_free(new QCheckBox)
    , m_startButton(new QPushButton)
    , m_endButton(new QPushButton)
    , m_windowError(errorLabel())
    , m_questionsColumn(new QVBoxLayout)
    , m_noQuestions(MyText::captions(u"No questions yet."_s))
    , m_addQuestions(new QPushButton(u"Add Questions"_s))
    , m_create(new QPushButton(m_editing ? u"Save Quiz"_s : u"Create Quiz"_s))
{
    setObjectName(u"CreateMockTest"_s);
    // build() must come first because it returns the column everything below goes into; the object
    // name is set before it so the scaffold's background selector matches.
    QVBoxLayout *column =
        AuthoringScaffold::build(this, m_editing ? u"Edit Test"_s : u"Create Test"_s, m_create);

    column->addWidget(AuthoringScaffold::heading(u"Mock Test"_s));
    m_name->setValidator(
        [](const QString &text) { return text.trimmed().isEmpty() ? u"Required"_s : QString(); });
    column->addWidget(m_name);

    column->addWidget(MyText::captions(u"Description"_s, {.color = QColor(0x66, 0x66, 0x66)}));
    m_description->setObjectName(u"descriptionField"_s);
    m_description->setPlaceholderText(u"Description"_s);
    m_description->setTabChangesFocus(true);
    // Between 3 and 10 lines plus 16 pixels. With a line spacing of 20 that is 76 to 216 pixels.
    const int line = m_description->fontMetrics().lineSpacing();
    m_description->setMinimumHeight(line * 3 + 16);
    m_description->setMaximumHeight(line * 10 + 16);
    column->addWidget(m_description);
    column->addWidget(m_descriptionError);

    auto *numbers = new QHBoxLayout;
    numbers->setSpacing(16);
    numbers->addWidget(m_negativeMarks, 1);
    numbers->addWidget(m_fee, 1);
    column->addLayout(numbers);

    m_free->setObjectName(u"isFree"_s);
    column->addWidget(AuthoringScaffold::labelledRow(u"Is Free"_s, u"Make the test free"_s, m_free));

    auto *window = new QHBoxLayout;
    window->setSpacing(16);
    for (QPushButton *button : {m_startButton, m_endButton}) {
        button->setProperty("variant", u"outlined"_s);
        button->setMinimumHeight(44);
        button->setStyleSheet(u"QPushButton { min-width: 0px; }"_s);
        window->addWidget(button, 1);
    }
    m_startButton->setObjectName(u"startTime"_s);
    m_endButton->setObjectName(u"endTime"_s);
    column->addLayout(window);
    m_windowError->setObjectName(u"windowProblem"_s);
    column->addWidget(m_windowError);

    column->addSpacing(8);
    column->addWidget(AuthoringScaffold::heading(u"Questions"_s));
    m_questionsColumn->setSpacing(8);
    column->addLayout(m_questionsColumn);
    m_noQuestions->setObjectName(u"noQuestions"_s);
    column->addWidget(m_noQuestions);
    m_addQuestions->setObjectName(u"addQuestions"_s);
    m_addQuestions->setProperty("variant", u"outlined"_s);
    m_addQuestions->setStyleSheet(u"QPushButton { min-width: 0px; }"_s);
    m_addQuestions->setMinimumHeight(44);
    column->addWidget(m_addQuestions);
    column->addStretch(1);
    m_create->setObjectName(u"createQuiz"_s);

    connect(m_startButton, &QPushButton::clicked, this, [this] { chooseTime(true); });
    connect(m_endButton, &QPushButton::clicked, this, [this] { chooseTime(false); });
    connect(m_addQuestions, &QPushButton::clicked, this,
            [this] { DetachedTask::start(addQuestions(), u"Composing a question"_s); });
    connect(m_create, &QPushButton::clicked, this,
            [this] { DetachedTask::start(onSubmit(), u"Saving a mock test"_s); });

    // Filled before showWindow() so loaded times appear on the buttons at once.
    if (m_editing)
        fillFrom(*m_editing);
    showWindow();
    rebuildQuestions();
}

QString CreateMockTest::windowProblem() const
{
    // Empty whenever the error label is hidden, even if it still holds old text.
    return m_windowError->isHidden() ? QString() : m_windowError->text();
}

void CreateMockTest::setStartTime(const QDateTime &time)
{
    m_start = time;
    // showWindow() can hide the window error once the times are valid but never shows it; only
    // validate() does.
    showWindow();
}

void CreateMockTest::setEndTime(const QDateTime &time)
{
    m_end = time;
    showWindow();
}

void CreateMockTest::appendQuestion(const QuizQuestion &question)
{
    m_pending.append(question);
    rebuildQuestions();
}

void CreateMockTest::removeQuestion(int position)
{
    // Out-of-range positions and any removal while saving are ignored.
    if (position < 0 || position >= m_pending.size() || m_saving)
        return;
    m_pending.removeAt(position);
    rebuildQuestions();
}

void CreateMockTest::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Loads only on the first show, so returning from the question screen does not load again and
    // duplicate the list.
    if (m_shown)
        return;
    m_shown = true;
    if (m_editing)
        DetachedTask::start(loadQuestions(), u"Loading the questions of a test"_s);
}

void CreateMockTest::fillFrom(const MockTest &test)
{
    m_name->setText(test.name());
    m_description->setPlainText(test.description());
    m_negativeMarks->setText(numberText(test.negativeMarks()));
    m_fee->setText(numberText(test.price()));
    m_free->setChecked(test.isFree());
    // A missing time leaves the member unset, and the button keeps its prompt.
    if (const auto start = test.startDateTime())
        m_start = start->toDateTime();
    if (const auto end = test.endDateTime())
        m_end = end->toDateTime();
}

QCoro::Task<void> CreateMockTest::loadQuestions()
{
    QPointer<CreateMockTest> self(this);
    // Held here and released after the request, but only if the screen still exists.
    BusyOverlay::hold(this, this);
    // Assigned, not braced: g++ 12 cannot compile a braced list inside a coroutine.
    Json filter = Json::object();
    // The list is filtered to questions whose test_id is the edited test's id.
    filter["test_id"] = jsonread::toStd(m_editing->id());
    // A default record, used only to call list().
    const QuizQuestion records;
    const PaginateRespModel<QuizQuestion> page = co_await records.list(1, 100, std::move(filter));
    if (!self)
        co_return;
    BusyOverlay::release(this, this);
    // On failure the pending list and the saved ids stay as they were.
    if (page.transportFailure) {
        Toast::show(this, u"The questions of this test could not be loaded."_s);
        co_return;
    }
    // Questions the administrator added while the list was loading stay after the saved ones.
    QList<QuizQuestion> questions = page.data;
    for (const QuizQuestion &question : page.data)
        m_savedQuestionIds.append(question.id());
    questions.append(m_pending);
    m_pending = questions;
    rebuildQuestions();
    Q_EMIT questionsLoaded();
}

QCoro::Task<void> CreateMockTest::addQuestions()
{
    QPointer<CreateMockTest> self(this);
    // Awaits the composed question; a result that is not a QuizQuestion, such as going back, adds
    // nothing.
    const QVariant result = co_await WRouterPP::push(this, new CreateQuestionScreen);
    if (!self || !result.canConvert<QuizQuestion>())
        co_return;
    appendQuestion(result.value<QuizQuestion>());
}

void CreateMockTest::chooseTime(bool start)
{
    auto *dialog = new WindowTimeDialog(start ? u"Select Start Time"_s : u"Select End Time"_s, this);
    // The dialog deletes itself on close; the accepted handler reads chosen() before that happens.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog, start] {
        if (start)
            setStartTime(dialog->chosen());
        else
            setEndTime(dialog->chosen());
    });
    dialog->open();
}

void CreateMockTest::showWindow()
{
    m_startButton->setText(m_start ? MockTestPublisher::windowText(*m_start) : u"Select Start Time"_s);
    m_endButton->setText(m_end ? MockTestPublisher::windowText(*m_end) : u"Select End Time"_s);
    // Hidden only when both times exist and the end is later than the start.
    if (m_start && m_end && *m_end > *m_start)
        m_windowError->hide();
}

void CreateMockTest::rebuildQuestions()
{
    // Rows are rebuilt from scratch after every change, so each row's captured index always
    // matches m_pending.
    while (QLayoutItem *item = m_questionsColumn->takeAt(0)) {
        // Hidden at once: the row is deleted later (its remove button may be
        // what got here), and a visible orphan would show at the top left.
        if (QWidget *row = item->widget()) {
            row->hide();
            row->deleteLater();
        }
        delete item;
    }
    // Rows are numbered from 1; the remove handler captures the 0-based index.
    for (qsizetype i = 0; i < m_pending.size(); ++i) {
        auto *row = new PendingQuestionRow(int(i + 1), m_pending.at(i));
        m_questionsColumn->addWidget(row);
        connect(row, &PendingQuestionRow::removeRequested, this, [this, i] { removeQuestion(int(i)); });
    }
    // Resets the label from the red warning validate() may have set.
    m_noQuestions->setText(u"No questions yet."_s);
    m_noQuestions->setStyleSheet(QString());
    m_noQuestions->setVisible(m_pending.isEmpty());
}

bool CreateMockTest::validate()
{
    bool ok = true;
    for (TextField *field : {m_name, m_negativeMarks, m_fee})
        ok = field->validate() && ok;
    const bool describe = !m_description->toPlainText().trimmed().isEmpty();
    m_descriptionError->setText(u"Required"_s);
    m_descriptionError->setVisible(!describe);
    ok = ok && describe;

    QString window;
    // Checked in order: a missing start, then a missing end, then an end not after the start.
    // Equal times fail.
    if (!m_start)
        window = u"Select the start time."_s;
    else if (!m_end)
        window = u"Select the end time."_s;
    else if (*m_end <= *m_start)
        window = u"The end time must come after the start time."_s;
    m_windowError->setText(window);
    m_windowError->setVisible(!window.isEmpty());
    ok = ok && window.isEmpty();

    // An empty list turns the placeholder into a red warning and fails validation.
    if (m_pending.isEmpty()) {
        m_noQuestions->setText(u"Add at least one question."_s);
        m_noQuestions->setStyleSheet(u"color: #E53935;"_s);
        m_noQuestions->show();
        ok = false;
    }
    return ok;
}

QCoro::Task<void> CreateMockTest::onSubmit()
{
    // m_saving stops a second submit while one is in flight.
    if (m_saving || !validate())
        co_return;
    QPointer<CreateMockTest> self(this);
    m_saving = true;
    BusyOverlay::hold(this, this);

    // Shared with the publisher so the questions it rewrites are read back here after the await.
    auto draft = std::make_shared<MockTestPublisher::Draft>();
    // Editing keeps the test's id and a new test gets a fresh one. The amounts fall back to 0,
    // though validate() has already required them.
    draft->test = MockTest().copyWith({
        .id = m_editing ? m_editing->id() : RestOperations::newId(),
        .name = m_name->text().trimmed(),
        .description = m_description->toPlainText(),
        .startTime = MockTestPublisher::windowText(*m_start),
        .endTime = MockTestPublisher::windowText(*m_end),
        .isFree = m_free->isChecked(),
        .price = MockTestPublisher::amount(m_fee->text()).value_or(Number(0)),
        .negativeMarks = MockTestPublisher::amount(m_negativeMarks->text()).value_or(Number(0)),
    });
    draft->questions = m_pending;
    // Saved ids no longer in the list become removals: saved [A, B] with pending [B, C] removes A.
    for (const QString &id : std::as_const(m_savedQuestionIds)) {
        const bool kept = std::any_of(m_pending.cbegin(), m_pending.cend(),
                                      [&id](const QuizQuestion &q) { return q.id() == id; });
        if (!kept)
            draft->removedQuestionIds.append(id);
    }

    // Captures the guarded pointer, so progress arriving after the screen is gone writes nothing.
    MediaStore::Progress onProgress = [self](qint64 sent, qint64 total) {
        if (self)
            self->m_progress = {sent, total};
    };
    const Result<void> published = co_await MockTestPublisher::publish(draft, std::move(onProgress));
    if (!self)
        co_return;
    // Cleared before the result is examined, so a failed save can be retried.
    m_saving = false;
    BusyOverlay::release(this, this);
    // Pictures already on the media store keep their addresses, so a second
    // try does not send them again.
    m_pending = draft->questions;
    // A question that reached the service belongs to the test now: taken out
    // before the next try, it is removed there too.
    for (const QuizQuestion &question : std::as_const(m_pending))
        if (!question.testId().isEmpty() && !m_savedQuestionIds.contains(question.id()))
            m_savedQuestionIds.append(question.id());
    rebuildQuestions();
    // The error stays twice the short toast time and is also emitted; the screen stays open for
    // another try.
    if (!published) {
        Toast::show(this, published.error(), Toast::kShortMs * 2);
        Q_EMIT saveFailed(published.error());
        co_return;
    }
    // Leaves the screen with the result true.
    WRouterPP::pop(this, true);
}
