/*
 * Wraps a host widget in a white rounded card centred both ways. Side stretches of 1 against the
 * card's 100 let it take almost the full width until kMaxWidth caps it, and the top and bottom
 * stretches centre it vertically. Callers fill the returned column.
 */
#include "ui/mock/quiz_card_frame.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QVBoxLayout *QuizCardFrame::wrap(QWidget *host)
{
    auto *card = new QFrame;
    card->setObjectName(u"quizCard"_s);
    card->setMaximumWidth(kMaxWidth);
    card->setStyleSheet(
        u"QFrame#quizCard { background: white; border: 1px solid #E3E8EF; border-radius: 12px; }"_s);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(32, 28, 32, 28);
    column->setSpacing(8);

    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(card, 100);
    row->addStretch(1);
    auto *outer = new QVBoxLayout(host);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(1);
    return column;
}
