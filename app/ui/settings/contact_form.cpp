/*
 * Builds the support form: two TextFields with leading icons and blank-text validators, a
 * fixed-height QPlainTextEdit with its own error label, and a send button. send validates all
 * three, builds a click-to-chat URL with messageLink from the installation settings, and hands it
 * to the platform UrlLauncher when one exists and the URL is valid. It then empties the fields.
 * The message's error state is set only by validateMessage and is cleared by the textChanged
 * handler once real text appears.
 */
#include "ui/settings/contact_form.h"

#include "core/config/installation_settings.h"
#include "platform/platform_registry.h"
#include "platform/url_launcher.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/my_text.h"
#include "ui/widgets/text_field.h"

#include <QAction>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kMessageLines = 5;

// The validator returns emptyMessage for blank or whitespace-only text and a null string
// otherwise.
TextField *field(const QString &label, const QString &icon, const QString &emptyMessage)
{
    auto *textField = new TextField(label, QString(), MyText::labelStyle());
    textField->edit()->addAction(QIcon(icon), QLineEdit::LeadingPosition);
    textField->setValidator(
        [emptyMessage](const QString &text) { return text.trimmed().isEmpty() ? emptyMessage : QString(); });
    return textField;
}

// Changing a dynamic property does not restyle a widget by itself. Unpolishing and polishing again
// makes style-sheet rules that select on "error" take effect.
void setErrorLook(QWidget *input, bool error)
{
    input->setProperty("error", error);
    input->style()->unpolish(input);
    input->style()->polish(input);
}

} // namespace

ContactForm::ContactForm(QWidget *parent)
    : QWidget(parent)
    , m_name(field(u"Your Name"_s, u":/quenlo/settings/person.svg"_s, u"Please enter your name"_s))
    , m_phone(field(u"Phone"_s, u":/quenlo/settings/phone.svg"_s, u"Please enter your phone"_s))
    , m_message(new QPlainTextEdit)
    , m_messageError(new QLabel)
    , m_send(new QPushButton(u"Send Message"_s))
{
    setObjectName(u"ContactForm"_s);
    m_name->setObjectName(u"nameField"_s);
    m_phone->setObjectName(u"phoneField"_s);
    // The e-mail layout of a phone's keyboard: digits, "+" and letters within reach.
    m_phone->edit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);

    auto *messageLabel = MyText::label(u"Message"_s);
    m_message->setObjectName(u"messageEdit"_s);
    m_message->setAccessibleName(u"Message"_s);
    m_message->setTabChangesFocus(true);
    const QFontMetrics metrics(m_message->font());
    // The box is five line spacings plus 22 px high; with a line spacing of 17 it is 107 px.
    m_message->setFixedHeight(metrics.lineSpacing() * kMessageLines + 22);
    m_messageError->setObjectName(u"messageError"_s);
    m_messageError->setStyleSheet(u"color: %1; font-size: 12px;"_s.arg(AppTheme::error().name()));
    m_messageError->hide();
    // This handler only hides an error that is already shown, once the text is no longer blank.
    // Typing never raises an error; only send does.
    connect(m_message, &QPlainTextEdit::textChanged, this, [this] {
        if (m_messageError->isVisible() && !m_message->toPlainText().trimmed().isEmpty()) {
            m_messageError->hide();
            setErrorLook(m_message, false);
        }
    });

    m_send->setObjectName(u"sendButton"_s);
    m_send->setCursor(Qt::PointingHandCursor);
    m_send->setStyleSheet(u"QPushButton { background: #2E7D32; color: white; }"
                          u"QPushButton:hover { background: #27692B; }"
                          u"QPushButton:focus { border: 2px solid #A5D6A7; }"_s);
    // The bool that send returns is discarded by this connection.
    connect(m_send, &QPushButton::clicked, this, &ContactForm::send);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(m_name);
    column->addWidget(m_phone);
    auto *messageBlock = new QVBoxLayout;
    messageBlock->setSpacing(4);
    messageBlock->addWidget(messageLabel);
    messageBlock->addWidget(m_message);
    messageBlock->addWidget(m_messageError);
    column->addLayout(messageBlock);
    column->addSpacing(4);
    column->addWidget(m_send);
}

QUrl ContactForm::messageLink(const QString &chatAddress, const QString &number, const QString &name,
                              const QString &phone, const QString &message)
{
    // Keeps only the digits of the support number: "+91 98765-43210" gives "919876543210".
    QString digits;
    for (const QChar c : number)
        if (c.isDigit())
            digits += c;
    // The name, phone and message go in exactly as typed, untrimmed.
    const QString text = u"Name: "_s + name + u", Phone: "_s + phone + u", Message: "_s + message;
    // toPercentEncoding with no exclusions encodes every character except letters, digits, "-",
    // ".", "_" and "~". Spaces become %20, commas %2C, "&" %26 and newlines %0A. chatAddress is
    // joined unchanged, so any separator before the digits must be part of it.
    const QByteArray link = chatAddress.toUtf8() + digits.toUtf8() + "?text=" + QUrl::toPercentEncoding(text);
    // In StrictMode a chat address that does not form a valid URL gives an invalid QUrl, which
    // send then skips.
    return QUrl::fromEncoded(link, QUrl::StrictMode);
}

bool ContactForm::validateMessage()
{
    // A message of only whitespace counts as empty.
    const bool ok = !m_message->toPlainText().trimmed().isEmpty();
    m_messageError->setText(ok ? QString() : u"Please enter a message"_s);
    m_messageError->setVisible(!ok);
    setErrorLook(m_message, !ok);
    return ok;
}

bool ContactForm::send()
{
    // Every field shows its message at once, not only the first empty one.
    const bool nameOk = m_name->validate();
    const bool phoneOk = m_phone->validate();
    const bool messageOk = validateMessage();
    if (!nameOk || !phoneOk || !messageOk)
        return false;
    // The settings are read at each send, not when the form is built.
    const InstallationSettings &settings = InstallationSettings::current();
    const QUrl link = messageLink(settings.supportChatUrl, settings.supportWhatsApp, m_name->text(),
                                  m_phone->text(), m_message->toPlainText());
    // A link the desktop cannot open is skipped; the form is emptied all the same.
    if (UrlLauncher *launcher = PlatformRegistry::urlLauncher(); launcher && link.isValid())
        launcher->openUrl(link);
    m_name->setText(QString());
    m_phone->setText(QString());
    // Clearing fires textChanged, but that handler only hides errors, and none is showing after a
    // successful validation.
    m_message->clear();
    return true;
}
