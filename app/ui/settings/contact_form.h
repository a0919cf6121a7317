#pragma once

// The message to support: name, phone and message, each required. "Send
// Message" hands the text to the messaging application through the support
// number's click-to-chat link, with the text percent-encoded so that it
// arrives whole, and then empties the fields whether or not the link opened.

#include <QString>
#include <QUrl>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TextField;

class ContactForm : public QWidget
{
    Q_OBJECT
public:
    explicit ContactForm(QWidget *parent = nullptr);

    TextField *nameField() const { return m_name; }
    TextField *phoneField() const { return m_phone; }
    QPlainTextEdit *messageEdit() const { return m_message; }
    QLabel *messageError() const { return m_messageError; }
    QPushButton *sendButton() const { return m_send; }

    // "<chat address><digits of number>?text=<encoded text>"; the text is
    // "Name: …, Phone: …, Message: …" with everything outside the unreserved
    // characters percent-encoded.
    static QUrl messageLink(const QString &chatAddress, const QString &number, const QString &name,
                            const QString &phone, const QString &message);

    // Validates, opens the link when the fields are filled and clears them; false when a field was empty.
    bool send();

private:
    bool validateMessage();

    TextField *m_name;
    TextField *m_phone;
    QPlainTextEdit *m_message;
    QLabel *m_messageError;
    QPushButton *m_send;
};
