/*
 * Builds a labelled plain-text box whose height follows its wrapped line count, clamped between
 * kMinLines and kMaxLines, with a red error label below it. validate() runs the validator and
 * shows or hides its message. While the message is showing, each edit runs the validator again and
 * hides the message once it returns empty. Typing never shows a message; only validate() does.
 */
#include "ui/content_form/multi_line_field.h"

#include "ui/theme/my_text.h"

#include <QAbstractTextDocumentLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

MultiLineField::MultiLineField(const QString &label, QWidget *parent)
    : QWidget(parent)
    , m_label(MyText::label(label))
    , m_edit(new QPlainTextEdit)
    , m_error(new QLabel)
{
    setObjectName(u"MultiLineField"_s);
    // Links the label's mnemonic to the box, so the label's shortcut moves focus into the text.
    m_label->setBuddy(m_edit);
    m_edit->setAccessibleName(label);
    // Tab moves on to the next field instead of typing a tab character into the text.
    m_edit->setTabChangesFocus(true);
    m_edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_error->setObjectName(u"fieldError"_s);
    m_error->setStyleSheet(u"color: #DC2626; font-size: 12px;"_s);
    m_error->setWordWrap(true);
    m_error->hide();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(m_label);
    column->addWidget(m_edit);
    column->addWidget(m_error);

    connect(m_edit, &QPlainTextEdit::textChanged, this, [this] {
        // The validator runs on edits only while an error is visible, and the edit can only hide
        // the message.
        if (!m_error->isHidden() && m_validator && m_validator(text()).isEmpty())
            m_error->hide();
        fitHeight();
    });
    // Sizes the empty box at once; before any text it is kMinLines tall.
    fitHeight();
}

QString MultiLineField::text() const
{
    return m_edit->toPlainText();
}

void MultiLineField::setText(const QString &text)
{
    m_edit->setPlainText(text);
}

bool MultiLineField::validate()
{
    // With no validator the message is empty, so validate() passes and the error stays hidden.
    const QString message = m_validator ? m_validator(text()) : QString();
    m_error->setText(message);
    m_error->setVisible(!message.isEmpty());
    return message.isEmpty();
}

QString MultiLineField::error() const
{
    // Reports only a message that is shown, so an old text left in the hidden label reads as no
    // error.
    return m_error->isHidden() ? QString() : m_error->text();
}

void MultiLineField::fitHeight()
{
    // Wrapped lines count: the layout knows them once the box has a width.
    int lines = 0;
    for (QTextBlock block = m_edit->document()->begin(); block.isValid(); block = block.next())
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    // For example, 3 wrapped lines give 5 shown lines and 14 give 10; past 10 the box scrolls.
    m_shownLines = std::clamp(lines, kMinLines, kMaxLines);
    const QMargins margins = m_edit->contentsMargins();
    const int frame = 2 * m_edit->frameWidth() + margins.top() + margins.bottom();
    const int padding = static_cast<int>(2 * m_edit->document()->documentMargin());
    // For example, 5 lines at a line spacing of 17 px give 85 px, plus the frame on both sides,
    // the contents margins and the document margin at top and bottom.
    m_edit->setFixedHeight(m_shownLines * m_edit->fontMetrics().lineSpacing() + frame + padding);
}
