/*
 * Builds a fixed card with a warning icon, a heading and a wrapped explanation. It keeps no state
 * and has no refresh, so the quiz screen only switches to it.
 */
#include "ui/mock/quiz_unreadable.h"

#include "ui/mock/quiz_layout.h"
#include "ui/theme/my_text.h"

#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QuizUnreadable::QuizUnreadable(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"QuizUnreadable"_s);
    QVBoxLayout *column = QuizLayout::card(this);
    auto *icon = new QLabel;
    icon->setPixmap(QIcon(u":/quenlo/widgets/warning_outline.svg"_s).pixmap(48, 48));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    auto *title = MyText::title(u"This test cannot be opened"_s, {.size = 22, .align = Qt::AlignCenter});
    title->setObjectName(u"heading"_s);
    column->addWidget(title);
    auto *message =
        MyText::captions(u"Its start or end time could not be read, so it is not known when it may be taken. "
                         u"Please ask your teacher to correct the test's timings."_s,
                         {.size = 14, .color = QColor(0x6B, 0x72, 0x80), .align = Qt::AlignCenter});
    message->setObjectName(u"message"_s);
    // Wrapping lets the long message break within the card's width instead of widening it.
    message->setWordWrap(true);
    column->addWidget(message);
}
