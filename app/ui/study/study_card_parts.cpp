/*
 * Builds the shared parts of study cards: symbols that let clicks pass through to the card,
 * 36-pixel round buttons, and the row that becomes a card's layout with its text column on the
 * left.
 */
#include "ui/study/study_card_parts.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QLabel *StudyCardParts::symbol(const QString &icon, int size, const QString &name)
{
    auto *label = new QLabel;
    label->setObjectName(name);
    label->setPixmap(QIcon(icon).pixmap(size, size));
    // Clicks on the symbol fall through to the card beneath, so pressing it counts as pressing the
    // card.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QToolButton *StudyCardParts::roundButton(const QString &icon, const QString &toolTip, const QString &name)
{
    auto *button = new QToolButton;
    button->setObjectName(name);
    button->setIcon(QIcon(icon));
    button->setIconSize(QSize(20, 20));
    button->setToolTip(toolTip);
    button->setAccessibleName(toolTip);
    // A fixed 36 by 36 size with an 18-pixel radius in the style sheet makes the white background
    // a full circle.
    button->setFixedSize(36, 36);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(u"QToolButton { background: white; border: none; border-radius: 18px; }"
                          u"QToolButton:hover { background: #ECFDF3; }"_s);
    return button;
}

QHBoxLayout *StudyCardParts::cardRow(QWidget *card, QLabel *title, const QString &icon, QLabel *caption)
{
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *captionRow = new QHBoxLayout;
    captionRow->setSpacing(4);
    captionRow->addWidget(symbol(icon, 16));
    captionRow->addWidget(caption);
    captionRow->addStretch(1);
    auto *text = new QVBoxLayout;
    text->setSpacing(4);
    text->addWidget(title);
    text->addLayout(captionRow);
    // The row is installed as the card's own layout. The text column's stretch of 1 pushes
    // whatever the caller adds afterwards to the right edge.
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(18, 10, 12, 10);
    row->setSpacing(10);
    row->addLayout(text, 1);
    return row;
}
