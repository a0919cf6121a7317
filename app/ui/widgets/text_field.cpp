/*
 * Builds a labelled text input as a zero-margin column holding a label, a line edit and a hidden,
 * word-wrapped error label. placeLabel sets both the label's visibility and the edit's
 * placeholder. It runs once at construction and again on every text change, and an event filter on
 * the edit calls it on each focus change too. validate passes the current text to the optional
 * validator and gives the result to setError, which shows or clears the message and flags the edit
 * for styling.
 */
#include "ui/widgets/text_field.h"

#include "ui/theme/app_theme.h"
#include "ui/theme/text_style.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TextField::TextField(const QString &label, const QString &hint, const TextStyle &labelStyle, QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(label, this))
    , m_edit(new QLineEdit(this))
    , m_error(new QLabel(this))
    , m_hint(hint)
{
    labelStyle.applyTo(m_label);
    // Aligned with the text inside the field (its inset and outline).
    m_label->setIndent(AppTheme::inputInsetH + 1);
    m_label->setBuddy(m_edit);
    // Keeping the label's size while hidden means the edit does not shift up and down as the label
    // floats.
    QSizePolicy keepPlace = m_label->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    m_label->setSizePolicy(keepPlace);
    m_edit->setAccessibleName(label);
    // Focus changes emit no QLineEdit signal, so the filter is what reports them to placeLabel.
    m_edit->installEventFilter(this);
    m_error->setProperty("role", u"errorText"_s);
    m_error->setWordWrap(true);
    m_error->hide();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(m_label);
    column->addWidget(m_edit);
    column->addWidget(m_error);

    connect(m_edit, &QLineEdit::textEdited, this, &TextField::edited);
    connect(m_edit, &QLineEdit::textChanged, this, &TextField::placeLabel);
    placeLabel();
}

bool TextField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        placeLabel();
    return QWidget::eventFilter(watched, event);
}

bool TextField::labelFloating() const
{
    // isVisibleTo(this) checks the label's own visibility relative to the field, so the answer is
    // correct before the field itself is shown.
    return m_label->isVisibleTo(this);
}

void TextField::placeLabel()
{
    // With no focus and empty text, the label hides and its text becomes the placeholder; typing
    // "a" or focusing shows it and puts the hint there.
    const bool floating = m_edit->hasFocus() || !m_edit->text().isEmpty();
    m_label->setVisible(floating);
    m_edit->setPlaceholderText(floating ? m_hint : m_label->text());
}

QString TextField::text() const
{
    return m_edit->text();
}

void TextField::setText(const QString &text)
{
    m_edit->setText(text);
}

void TextField::setMasked(bool masked)
{
    m_edit->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
}

void TextField::setReadOnly(bool readOnly)
{
    m_edit->setReadOnly(readOnly);
    // A read-only field takes no focus, so focus alone never floats its label.
    m_edit->setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
}

bool TextField::validate()
{
    // With no validator the message is empty, so the check passes and any shown error is cleared.
    const QString message = m_validator ? m_validator(text()) : QString();
    setError(message);
    return message.isEmpty();
}

void TextField::setError(const QString &message)
{
    m_error->setText(message);
    m_error->setVisible(!message.isEmpty());
    m_edit->setProperty("error", !message.isEmpty());
    // Style sheet rules keyed on a dynamic property are only re-evaluated after the style
    // unpolishes and polishes the widget again.
    m_edit->style()->unpolish(m_edit);
    m_edit->style()->polish(m_edit);
}

QString TextField::error() const
{
    return m_error->isHidden() ? QString() : m_error->text();
}
