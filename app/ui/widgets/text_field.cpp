#include "ui/widgets/text_field.h"

#include "ui/theme/text_style.h"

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
{
    labelStyle.applyTo(m_label);
    m_label->setBuddy(m_edit);
    m_edit->setPlaceholderText(hint);
    m_edit->setAccessibleName(label);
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
    m_edit->setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
}

bool TextField::validate()
{
    const QString message = m_validator ? m_validator(text()) : QString();
    setError(message);
    return message.isEmpty();
}

void TextField::setError(const QString &message)
{
    m_error->setText(message);
    m_error->setVisible(!message.isEmpty());
    m_edit->setProperty("error", !message.isEmpty());
    m_edit->style()->unpolish(m_edit);
    m_edit->style()->polish(m_edit);
}

QString TextField::error() const
{
    return m_error->isHidden() ? QString() : m_error->text();
}
