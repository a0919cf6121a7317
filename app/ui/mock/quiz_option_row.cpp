/*
 * One clickable answer row: a key label, a radio or check mark, and the wrapped option text inside
 * a styled frame. The mark only displays state: it ignores the mouse and focus, and is set through
 * setChecked, which also flips the "selected" property and repolishes the row so the stylesheet's
 * selected look follows. A left-button release inside the row emits pressed with the row's
 * position; the owner of the row decides what that changes.
 */
#include "ui/mock/quiz_option_row.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QStyle>

using namespace Qt::StringLiterals;

QuizOptionRow::QuizOptionRow(int position, const QString &text, bool multiChoice, QWidget *parent)
    : QFrame(parent)
    , m_position(position)
    , m_mark(multiChoice ? static_cast<QAbstractButton *>(new QCheckBox) : new QRadioButton)
    , m_text(new QLabel(text))
{
    setObjectName(u"optionRow"_s);
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        u"QFrame#optionRow { background: white; border: 1px solid #D9E0EA; border-radius: 10px; }"
        u"QFrame#optionRow:hover { border-color: #9DB8DC; }"
        u"QFrame#optionRow[selected=\"true\"] { background: #EEF4FC; border: 2px solid #3070C5; }"_s);
    // Exclusivity is the question's business: a row only shows what was chosen.
    m_mark->setAutoExclusive(false);
    m_mark->setFocusPolicy(Qt::NoFocus);
    // Transparent for the mouse, so a click on the mark reaches the row's mouseReleaseEvent
    // instead of toggling the mark directly.
    m_mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Key numbers are one-based and shown only for positions 0 to 8 ("1" to "9"), matching the
    // digit keys; any later row gets a blank key.
    auto *key = new QLabel(position < 9 ? QString::number(position + 1) : QString());
    key->setObjectName(u"optionKey"_s);
    key->setFixedWidth(22);
    key->setAlignment(Qt::AlignCenter);
    key->setStyleSheet(u"color: #6B7280; font-size: 12px; font-weight: 600; background: #F1F3F6;"
                       u" border-radius: 4px; padding: 1px 0;"_s);
    key->setToolTip(u"Press %1"_s.arg(position + 1));
    m_text->setObjectName(u"optionText"_s);
    m_text->setWordWrap(true);
    m_text->setStyleSheet(u"color: #111827; font-size: 15px; background: transparent; border: none;"_s);
    m_text->setTextInteractionFlags(Qt::NoTextInteraction);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    row->addWidget(key, 0, Qt::AlignVCenter);
    row->addWidget(m_mark, 0, Qt::AlignVCenter);
    row->addWidget(m_text, 1);
}

bool QuizOptionRow::isChecked() const
{
    return m_mark->isChecked();
}

void QuizOptionRow::setChecked(bool checked)
{
    m_mark->setChecked(checked);
    // Property selectors in a stylesheet are not re-evaluated on setProperty alone, hence the
    // unpolish and polish; skipping them when nothing changed avoids restyling every row on each
    // sync.
    if (property("selected").toBool() == checked)
        return;
    setProperty("selected", checked);
    style()->unpolish(this);
    style()->polish(this);
}

QString QuizOptionRow::text() const
{
    return m_text->text();
}

void QuizOptionRow::mouseReleaseEvent(QMouseEvent *event)
{
    // Requiring the release point to be inside the row means a press dragged off the row and
    // released outside it does not count.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT pressed(m_position);
    QFrame::mouseReleaseEvent(event);
}
