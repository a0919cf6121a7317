/*
 * The question view of a running quiz, which holds no answers of its own. refresh reads the
 * current index, the questions and the selections from a MockProvider, rebuilding the rows only
 * when the shown question has changed and always re-syncing their marks. Clicks, the number keys
 * and the arrow keys go back to the provider as choose or toggle, previous and next. Submit counts
 * the answered questions, then asks for confirmation in a detached coroutine before the provider
 * submits. The keyboard shortcuts exist only once bindKeys has been called with the widget they
 * should work in.
 */
#include "ui/mock/quiz_questions.h"

#include "core/async/detached_task.h"
#include "core/config/app_const.h"
#include "core/config/navigator.h"
#include "core/mock_test/mock_provider.h"
#include "ui/mock/quiz_layout.h"
#include "ui/mock/quiz_option_row.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/my_text.h"
#include "ui/widgets/image_loader.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The width cap for the question content and the controls, and also the width bound for the
// question image.
constexpr int kMaxWidth = 760;
constexpr int kImageHeight = 280;

// Without a navigator nothing is asked and nothing is submitted. view serves only as a liveness
// check: if the view is gone when the dialog returns, the coroutine stops without restoring focus
// or submitting.
QCoro::Task<void> confirmAndSubmit(QPointer<QuizQuestions> view, MockTest test, int answered, int total)
{
    Navigator *navigator = AppConst::navKey();
    if (!navigator)
        co_return;
    // The question takes the focus; the keys must work again once it is answered.
    const QPointer<QWidget> focus = QApplication::focusWidget();
    // A named local, not a temporary inside the co_await: GCC 12 destroys such
    // a temporary aggregate twice, releasing its strings' shared data once too often.
    ConfirmDialog question{
        u"Submit Test ?"_s,
        u"You have answered %1 of %2 questions. Once submitted, your answers cannot be changed."_s
            .arg(answered)
            .arg(total),
        u"Submit"_s, u"Keep Answering"_s};
    const bool yes = co_await navigator->confirm(std::move(question));
    if (!view)
        co_return;
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
    if (!yes)
        co_return;
    // After a yes, the test copy moves into submitQuiz; if no provider exists, the submission is
    // dropped without notice.
    if (MockProvider *provider = MockProvider::of())
        co_await provider->submitQuiz(std::move(test));
}

// The question's identity, so that a reload of the same test keeps the rows in place.
QString keyOf(const MockProvider &provider, int index)
{
    // An out-of-range index yields an empty key, so every index outside the question list compares
    // the same.
    if (index < 0 || index >= provider.questions().size())
        return QString();
    const QuizQuestion &q = provider.questions().at(index);
    // Joins the id, the text and the options with newlines, so a reload with identical content
    // keeps the same key and the rows stay in place; any change to the text or the options forces
    // a rebuild.
    return q.id() + u'\n' + q.question() + u'\n' + q.options().join(u'\n');
}

} // namespace

QuizQuestions::QuizQuestions(const MockTest &test, QWidget *parent)
    : QWidget(parent)
    , m_test(test)
    , m_progress(MyText::captions(QString(), {.size = 13, .color = QColor(0x6B, 0x72, 0x80)}))
    , m_question(
          MyText::title(QString(), {.size = 21, .width = QFont::DemiBold, .color = QColor(0x11, 0x18, 0x27)}))
    , m_image(new QLabel)
    , m_optionsBox(new QWidget)
    , m_options(new QVBoxLayout(m_optionsBox))
    , m_previous(new QPushButton(u"Previous"_s))
    , m_next(new QPushButton(u"Next"_s))
    , m_submit(new QPushButton(u"Submit"_s))
{
    setObjectName(u"QuizQuestions"_s);
    m_progress->setObjectName(u"progress"_s);
    m_question->setObjectName(u"question"_s);
    m_question->setWordWrap(true);
    m_image->setObjectName(u"questionImage"_s);
    m_image->setAlignment(Qt::AlignLeft);
    // The image label stays hidden until an image has actually loaded.
    m_image->hide();
    m_options->setContentsMargins(0, 0, 0, 0);
    m_options->setSpacing(10);

    auto *content = new QWidget;
    // scrolling wraps the content in a centred band, and the content's maximum width then caps the
    // readable column.
    m_scroll = QuizLayout::scrolling(content);
    content->setObjectName(u"questionContent"_s);
    content->setMaximumWidth(kMaxWidth);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(12);
    column->addWidget(m_progress);
    column->addWidget(m_question);
    column->addWidget(m_image);
    column->addSpacing(4);
    column->addWidget(m_optionsBox);
    column->addStretch(1);

    m_scroll->setObjectName(u"questionScroll"_s);
    m_scroll->setFocusPolicy(Qt::NoFocus);

    m_previous->setObjectName(u"previous"_s);
    m_previous->setProperty("variant", u"outlined"_s);
    m_next->setObjectName(u"next"_s);
    m_next->setProperty("variant", u"filled"_s);
    m_submit->setObjectName(u"submit"_s);
    m_submit->setProperty("variant", u"danger"_s);
    for (QPushButton *button : {m_previous, m_next, m_submit}) {
        button->setCursor(Qt::PointingHandCursor);
        button->setMinimumWidth(0);
    }
    m_previous->setToolTip(u"Previous question (←)"_s);
    m_next->setToolTip(u"Next question (→)"_s);
    m_submit->setToolTip(u"Submit the test (Ctrl+Enter)"_s);

    auto *controls = new QWidget;
    controls->setMaximumWidth(kMaxWidth);
    // Previous and Next share a row: the theme's minimum width for a button
    // would make two of them wider than a narrow window.
    controls->setStyleSheet(u"QPushButton { min-width: 120px; }"_s);
    auto *controlColumn = new QVBoxLayout(controls);
    controlColumn->setContentsMargins(4, 8, 4, 0);
    controlColumn->setSpacing(10);
    auto *moves = new QHBoxLayout;
    moves->setSpacing(12);
    moves->addWidget(m_previous, 1);
    moves->addWidget(m_next, 1);
    controlColumn->addLayout(moves);
    controlColumn->addWidget(m_submit);
    auto *hint =
        MyText::captions(u"Keys: 1–9 choose an option · ← → move between questions · Ctrl+Enter submit"_s,
                         {.size = 12, .color = QColor(0x8A, 0x94, 0xA6), .align = Qt::AlignCenter});
    hint->setObjectName(u"keyHint"_s);
    // A narrow window folds the hint rather than growing to fit it.
    hint->setWordWrap(true);
    controlColumn->addWidget(hint);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(QuizLayout::centred(controls));

    connect(m_previous, &QPushButton::clicked, this, [] {
        if (MockProvider *provider = MockProvider::of())
            provider->previous();
    });
    connect(m_next, &QPushButton::clicked, this, [] {
        if (MockProvider *provider = MockProvider::of())
            provider->next();
    });
    connect(m_submit, &QPushButton::clicked, this, &QuizQuestions::requestSubmit);
}

void QuizQuestions::refresh(const MockProvider &provider)
{
    const int index = provider.currentIndex();
    const QString key = keyOf(provider, index);
    // For example, if the index is the same but the provider reloaded with changed option text,
    // the key differs and the rows are rebuilt; if the index and key are both the same, only the
    // marks are synced.
    if (index != m_shownIndex || key != m_shownKey)
        showQuestion(provider);
    syncChoices(provider);
}

void QuizQuestions::showQuestion(const MockProvider &provider)
{
    m_shownIndex = provider.currentIndex();
    m_shownKey = keyOf(provider, m_shownIndex);
    // The rows are deleted and rebuilt from scratch, and their pressed connections go with them.
    qDeleteAll(m_rows);
    m_rows.clear();

    const QList<QuizQuestion> &questions = provider.questions();
    const qsizetype count = questions.size();
    if (m_shownIndex < 0 || m_shownIndex >= count) {
        // A started attempt whose questions are gone: nothing to answer, but it can still be handed in.
        m_progress->clear();
        m_question->setText(u"This test has no questions to show. You can still submit it."_s);
        // Clearing the image URL also makes any load still in flight discard its result.
        loadImage(QString());
        m_previous->setVisible(false);
        m_next->setVisible(false);
        return;
    }
    const QuizQuestion &question = questions.at(m_shownIndex);
    m_progress->setText(u"Question %1 of %2"_s.arg(m_shownIndex + 1).arg(count));
    m_question->setText(u"Q"_s + QString::number(m_shownIndex + 1) + u". "_s + question.question());
    loadImage(question.imageUrl().value_or(QString()));
    // Anything other than exactly one correct index makes the question multiple choice, and that
    // includes zero correct indexes.
    m_multiChoice = question.correctIndex().size() != 1;
    for (int i = 0; i < question.options().size(); ++i) {
        auto *row = new QuizOptionRow(i, question.options().at(i), m_multiChoice, m_optionsBox);
        connect(row, &QuizOptionRow::pressed, this, &QuizQuestions::pick);
        m_options->addWidget(row);
        m_rows.append(row);
    }
    // Previous is hidden on the first question and Next on the last; with a single question both
    // are hidden, leaving only Submit.
    m_previous->setVisible(m_shownIndex != 0);
    m_next->setVisible(m_shownIndex < count - 1);
    // Scrolls back to the top, so a new question does not open at the previous question's scroll
    // offset.
    m_scroll->ensureVisible(0, 0);
}

void QuizQuestions::syncChoices(const MockProvider &provider)
{
    // Selections are keyed by question index; a question with no entry gets an empty list, so all
    // of its rows are unchecked.
    const QList<int> chosen = provider.selectedAnswers().value(provider.currentIndex());
    for (QuizOptionRow *row : std::as_const(m_rows)) {
        // A single choice shows only its first entry.
        const bool checked = m_multiChoice ? chosen.contains(row->position())
                                           : !chosen.isEmpty() && chosen.first() == row->position();
        row->setChecked(checked);
    }
}

void QuizQuestions::pick(int position)
{
    MockProvider *provider = MockProvider::of();
    // Positions beyond the shown rows are ignored, so a digit key past the option count does
    // nothing. For example, key 5 on a four-option question gives position 4, which is not below
    // 4, so the call returns.
    if (!provider || position < 0 || position >= m_rows.size())
        return;
    if (m_multiChoice)
        provider->toggleOption(position);
    else
        provider->chooseOption(position);
    // Choosing does not notify; the rows show it at once all the same.
    syncChoices(*provider);
}

void QuizQuestions::loadImage(const QString &url)
{
    m_imageUrl = url;
    m_image->clear();
    m_image->hide();
    if (url.isEmpty())
        return;
    // The callback compares the URL it was started for with m_imageUrl, so a slow image belonging
    // to an earlier question never overwrites the current one.
    ImageLoader::shared().load(QUrl(url), this, [this, url](const QImage &image) {
        if (url != m_imageUrl || image.isNull())
            return;
        // The image is only ever scaled down, to at most 760×280, keeping its proportions.
        m_image->setPixmap(QPixmap::fromImage(QuizLayout::fitted(image, {kMaxWidth, kImageHeight})));
        m_image->show();
    });
}

void QuizQuestions::bindKeys(QWidget *scope)
{
    // Shortcuts, not key presses: a focused button would take the arrows for moving its focus.
    const auto bind = [this, scope](const QKeySequence &keys, std::function<void()> action) {
        auto *shortcut = new QShortcut(keys, scope);
        // WidgetWithChildrenShortcut makes the keys fire only while focus is inside scope; the
        // isVisible check below also stops them whenever this view is hidden.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, action = std::move(action)] {
            if (isVisible())
                action();
        });
    };
    // Qt::Key_1 + i relies on the digit key codes being consecutive, so keys 1 to 9 map to
    // positions 0 to 8.
    for (int i = 0; i < 9; ++i)
        bind(QKeySequence(Qt::Key_1 + i), [this, i] { pick(i); });
    bind(QKeySequence(Qt::Key_Left), [] {
        if (MockProvider *provider = MockProvider::of())
            provider->previous();
    });
    bind(QKeySequence(Qt::Key_Right), [] {
        if (MockProvider *provider = MockProvider::of())
            provider->next();
    });
    // Ctrl with either Return or the keypad Enter submits the test.
    bind(QKeySequence(Qt::CTRL | Qt::Key_Return), [this] { requestSubmit(); });
    bind(QKeySequence(Qt::CTRL | Qt::Key_Enter), [this] { requestSubmit(); });
}

void QuizQuestions::requestSubmit()
{
    const MockProvider *provider = MockProvider::of();
    if (!provider)
        return;
    const int total = static_cast<int>(provider->questions().size());
    int answered = 0;
    // Only selection entries whose key is a valid question index are counted. For example, with 10
    // questions and entries for 0, 3 and 12, answered comes to 2.
    for (auto it = provider->selectedAnswers().cbegin(); it != provider->selectedAnswers().cend(); ++it)
        answered += it.key() >= 0 && it.key() < total ? 1 : 0;
    // The QPointer lets the coroutine notice if this view is destroyed while the dialog is open.
    DetachedTask::start(confirmAndSubmit(QPointer<QuizQuestions>(this), m_test, answered, total),
                        u"Submitting a mock test"_s);
}
