/*
 * Draws one pending question as a card. The card's remove button raises removeRequested, and the
 * row does not know its own place in any list, so whoever creates it must link the signal to the
 * right question. The position given to the constructor is used only for the badge and the remove
 * button's tooltip.
 */
#include "ui/authoring/pending_question_row.h"

#include "ui/authoring/authoring_scaffold.h"
#include "ui/theme/my_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

PendingQuestionRow::PendingQuestionRow(int position, const QuizQuestion &question, QWidget *parent)
    : QWidget(parent)
    , m_remove(AuthoringScaffold::removeButton(u"removeQuestion"_s, u"Remove question %1"_s.arg(position)))
{
    setObjectName(u"pendingQuestion"_s);
    // A plain QWidget paints a style-sheet background only with this attribute; the object-name
    // selector keeps the card colour off the child widgets.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(u"QWidget#pendingQuestion { background: #F5F8FB; border-radius: 12px; }"_s);

    auto *badge = new QLabel(QString::number(position));
    badge->setObjectName(u"questionBadge"_s);
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(32, 32);
    badge->setStyleSheet(
        u"QLabel { background: #3070C5; color: white; border-radius: 16px; font-weight: 700; }"_s);

    QLabel *text = MyText::subtitle(question.question(), {.weight = QFont::DemiBold, .color = Qt::black});
    text->setWordWrap(true);
    text->setObjectName(u"questionText"_s);
    QLabel *details = MyText::captions(summary(question), {.color = QColor(0x4B, 0x55, 0x63)});
    details->setWordWrap(true);
    details->setObjectName(u"questionSummary"_s);
    if (question.imageUrl() && !question.imageUrl()->isEmpty())
        details->setText(details->text() + u"\nPicture: "_s + question.imageUrl()->section(u'/', -1));

    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(text);
    texts->addWidget(details);
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(12, 10, 8, 10);
    line->setSpacing(12);
    line->addWidget(badge, 0, Qt::AlignTop);
    line->addLayout(texts, 1);
    line->addWidget(m_remove, 0, Qt::AlignTop);

    connect(m_remove, &QToolButton::clicked, this, &PendingQuestionRow::removeRequested);
}

// Example: the options a, b, c with the marks {1, 5} give "Options: a | b | c\nAnswer: b";
// position 5 names no option and is skipped.
QString PendingQuestionRow::summary(const QuizQuestion &question)
{
    QStringList answers;
    for (int p : question.correctIndex())
        if (p >= 0 && p < question.options().size())
            answers.append(question.options().at(p));
    return u"Options: "_s + question.options().join(u" | "_s) + u"\nAnswer: "_s + answers.join(u" | "_s);
}
