/*
 * Lets an author compose one question and hand it back to the route that opened it. The option
 * texts (m_options) and the marked positions (m_correct) are the state; the option rows are
 * rebuilt from them whenever an option is added or removed or the multi-choice box changes, while
 * a mark alone only updates the existing rows through showMarks. composed() checks that state and
 * builds the QuizQuestion. save() either pops the route with it or shows why it cannot. m_correct
 * starts as {0}, so the first option added is already marked.
 */
#include "ui/authoring/create_question_screen.h"

#include "core/services/rest_operations.h"
#include "ui/authoring/authoring_scaffold.h"
#include "ui/authoring/question_picture_box.h"
#include "ui/navigation/screen_factory.h"
#include "ui/navigation/w_router_pp.h"
#include "ui/theme/my_text.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Registered during static initialisation; the factory ignores the Route and builds a fresh screen
// each time, so every opening gets a new question id.
const bool registered = ScreenFactory::registerRoute(
    CreateQuestionScreen::routeName(), [](const Route &) { return new CreateQuestionScreen; },
    u"Add Questions"_s);

} // namespace

QString CreateQuestionScreen::routeName()
{
    return u"create-question"_s;
}

// The id is drawn once, here, so the question keeps the same id however many times composed() runs
// on this screen.
CreateQuestionScreen::CreateQuestionScreen(QWidget *parent)
    : QWidget(parent)
    , m_id(RestOperations::newId())
    , m_question(new QPlainTextEdit)
    , m_questionError(new QLabel)
    , m_picture(new QuestionPictureBox)
    , m_multi(new QCheckBox)
    , m_addOption(new QPushButton(u"+"_s))
    , m_rowsColumn(new QVBoxLayout)
    , m_problem(new QLabel)
    , m_save(new QPushButton(u"Save Question"_s))
{
    setObjectName(u"CreateQuestionScreen"_s);
    QVBoxLayout *column = AuthoringScaffold::build(this, u"Add Questions"_s, m_save);

    column->addWidget(MyText::subtitle(u"Question"_s, {.weight = QFont::DemiBold, .color = Qt::black}));
    m_question->setObjectName(u"questionField"_s);
    m_question->setPlaceholderText(u"Question"_s);
    const int line = m_question->fontMetrics().lineSpacing();
    // The field grows from five to ten text lines, plus a fixed 16 pixels, before it scrolls.
    m_question->setMinimumHeight(line * 5 + 16);
    m_question->setMaximumHeight(line * 10 + 16);
    m_question->setTabChangesFocus(true);
    column->addWidget(m_question);
    m_questionError->setStyleSheet(u"color: #E53935;"_s);
    m_questionError->hide();
    column->addWidget(m_questionError);

    column->addWidget(m_picture);

    m_multi->setObjectName(u"multiChoice"_s);
    column->addWidget(
        AuthoringScaffold::labelledRow(u"Is Multi Choice"_s, u"Make the question multi choice."_s, m_multi));

    m_addOption->setObjectName(u"addOption"_s);
    m_addOption->setToolTip(u"Add an option"_s);
    m_addOption->setFixedSize(40, 40);
    // The theme's button padding and minimum width would squeeze a round button.
    m_addOption->setStyleSheet(u"QPushButton { min-width: 40px; max-width: 40px; min-height: 40px;"
                               u" max-height: 40px; border-radius: 20px; font-size: 20px; margin: 0px;"
                               u" background: #3070C5; color: white; padding: 0px; }"_s);
    column->addWidget(
        AuthoringScaffold::labelledRow(u"Options"_s, u"Add options for the question."_s, m_addOption));
    m_rowsColumn->setSpacing(6);
    column->addLayout(m_rowsColumn);

    m_problem->setObjectName(u"questionProblem"_s);
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(u"color: #E53935; font-weight: 600;"_s);
    m_problem->hide();
    column->addWidget(m_problem);
    column->addStretch(1);

    // The picture box reports its value by signal; composed() reads only this copy, trimmed.
    connect(m_picture, &QuestionPictureBox::valueChanged, this,
            [this](const QString &value) { m_pictureValue = value; });
    connect(m_multi, &QCheckBox::toggled, this, [this] { rebuildRows(); });
    connect(m_addOption, &QPushButton::clicked, this, &CreateQuestionScreen::addOption);
    connect(m_save, &QPushButton::clicked, this, &CreateQuestionScreen::save);
}

QString CreateQuestionScreen::problem() const
{
    return m_problem->isHidden() ? QString() : m_problem->text();
}

// The new empty option gets a row and keyboard focus at once, so the author can type straight
// away.
void CreateQuestionScreen::addOption()
{
    m_options.append(QString());
    rebuildRows();
    if (!m_rows.isEmpty())
        if (auto *edit = m_rows.last()->findChild<QLineEdit *>())
            edit->setFocus();
}

// Out-of-range positions are ignored. Example: options a,b,c,d with marks {1,3}; removing position
// 1 leaves a,c,d and marks {2}, which is still d.
void CreateQuestionScreen::removeOption(int position)
{
    if (position < 0 || position >= m_options.size())
        return;
    m_options.removeAt(position);
    // The marks follow the option texts they were given to: the removed
    // option's mark goes with it and the later ones move up with their rows.
    QList<int> kept;
    for (int p : std::as_const(m_correct)) {
        if (p < position)
            kept.append(p);
        else if (p > position)
            kept.append(p - 1);
    }
    m_correct = kept;
    rebuildRows();
}

// In single-choice mode an unmark is ignored, because a question must keep its one answer. A mark
// replaces the whole list, so one tap clears earlier multi-choice ticks. In multi-choice mode a
// position is added only once and removed wherever it appears.
void CreateQuestionScreen::markOption(int position, bool marked)
{
    if (!m_multi->isChecked()) {
        if (marked)
            m_correct = {position};
    } else if (marked && !m_correct.contains(position)) {
        m_correct.append(position);
    } else if (!marked) {
        m_correct.removeAll(position);
    }
    showMarks();
}

// Single-choice mode shows only the first marked position, matching what composed() will save.
void CreateQuestionScreen::showMarks()
{
    // In place: the row under the pointer and the field being typed in stay.
    const bool multi = m_multi->isChecked();
    for (int n = 0; n < m_rows.size(); ++n) {
        if (auto *mark = m_rows.at(n)->findChild<QAbstractButton *>(u"optionMark"_s))
            mark->setChecked(multi ? m_correct.contains(n) : !m_correct.isEmpty() && m_correct.first() == n);
    }
}

// Each row's lambdas capture its index n, so every rebuild must renumber the rows from m_options,
// and removing a row has to go through here.
void CreateQuestionScreen::rebuildRows()
{
    // Out of sight and out of the layout now; deleted once the signal that
    // got here (a tap on one of these rows) has returned.
    for (QWidget *row : std::as_const(m_rows)) {
        m_rowsColumn->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    const bool multi = m_multi->isChecked();
    for (int n = 0; n < m_options.size(); ++n) {
        auto *row = new QWidget;
        row->setObjectName(u"optionRow"_s);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        QAbstractButton *mark = nullptr;
        if (multi) {
            mark = new QCheckBox;
        } else {
            auto *one = new QRadioButton;
            // With auto-exclusion off, the radio buttons do not uncheck one another; showMarks
            // alone decides which one is on.
            one->setAutoExclusive(false);
            mark = one;
        }
        mark->setObjectName(u"optionMark"_s);
        mark->setToolTip(u"Correct answer"_s);
        line->addWidget(mark);
        auto *edit = new QLineEdit(m_options.at(n));
        edit->setPlaceholderText(u"Option %1"_s.arg(n + 1));
        edit->setMinimumHeight(40);
        line->addWidget(edit, 1);
        QToolButton *remove =
            AuthoringScaffold::removeButton(u"removeOption"_s, u"Remove option %1"_s.arg(n + 1));
        line->addWidget(remove);
        m_rowsColumn->addWidget(row);
        m_rows.append(row);

        // The guard covers a text edit from a row that is about to be deleted after m_options has
        // already shrunk.
        connect(edit, &QLineEdit::textChanged, this, [this, n](const QString &text) {
            if (n < m_options.size())
                m_options[n] = text;
        });
        connect(mark, &QAbstractButton::clicked, this, [this, n](bool checked) {
            // A tap on the chosen answer of a single-choice question keeps it chosen.
            markOption(n, m_multi->isChecked() ? checked : true);
        });
        connect(remove, &QToolButton::clicked, this, [this, n] { removeOption(n); });
    }
    showMarks();
}

// The checks run in order and the first failure wins. Example: with the text "Q", the options " a
// " and "b,c" fail with "Option 2 cannot contain a comma."; with the options a and b and no valid
// mark, it fails with "Mark the correct option."
Result<QuizQuestion> CreateQuestionScreen::composed() const
{
    const QString text = m_question->toPlainText().trimmed();
    if (text.isEmpty())
        return Result<QuizQuestion>::failure(u"Write the question."_s);
    if (m_options.isEmpty())
        return Result<QuizQuestion>::failure(u"Add at least one option."_s);
    QStringList options;
    for (qsizetype n = 0; n < m_options.size(); ++n) {
        const QString option = m_options.at(n).trimmed();
        if (option.isEmpty())
            return Result<QuizQuestion>::failure(u"Option %1 is empty."_s.arg(n + 1));
        // The service keeps the options as one comma-separated text.
        if (option.contains(u','))
            return Result<QuizQuestion>::failure(u"Option %1 cannot contain a comma."_s.arg(n + 1));
        options.append(option);
    }
    QList<int> correct;
    // Multi-choice keeps the order in which the marks were made, drops duplicates and drops
    // positions past the last option.
    if (m_multi->isChecked()) {
        for (int p : m_correct)
            if (p >= 0 && p < options.size() && !correct.contains(p))
                correct.append(p);
    } else if (!m_correct.isEmpty() && m_correct.first() >= 0 && m_correct.first() < options.size()) {
        // A single-choice question has exactly its one marked answer, whatever
        // was ticked while it was multiple choice.
        correct = {m_correct.first()};
    }
    if (correct.isEmpty())
        return Result<QuizQuestion>::failure(u"Mark the correct option."_s);
    return QuizQuestion().copyWith({.id = m_id,
                                    .testId = QString(),
                                    .question = text,
                                    .options = options,
                                    .correctIndex = correct,
                                    .imageUrl = m_pictureValue.trimmed()});
}

// "Required" appears under the text field only for a missing question text; every reason,
// including that one, also goes to the problem label.
void CreateQuestionScreen::save()
{
    m_questionError->hide();
    const Result<QuizQuestion> question = composed();
    if (!question) {
        if (m_question->toPlainText().trimmed().isEmpty()) {
            m_questionError->setText(u"Required"_s);
            m_questionError->show();
        }
        showProblem(question.error());
        return;
    }
    m_problem->hide();
    // The route's result is the question wrapped in a QVariant, which the declared metatype in the
    // header makes possible.
    WRouterPP::pop(this, QVariant::fromValue(question.value()));
}

void CreateQuestionScreen::showProblem(const QString &message)
{
    m_problem->setText(message);
    m_problem->show();
}
