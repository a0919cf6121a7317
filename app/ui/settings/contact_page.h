#pragma once

// "Contact Us": what the service is, the support contacts from the
// installation settings as links (the postal address and the two numbers
// dial, the e-mail address writes), and the contact form.

#include <QList>
#include <QUrl>
#include <QWidget>

class ContactForm;
class QPushButton;
class TopBar;

class ContactPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMinWidth = 340;
    static constexpr int kMaxWidth = 400;

    explicit ContactPage(QWidget *parent = nullptr);

    TopBar *topBar() const { return m_topBar; }
    // The address, primary number, secondary number and e-mail lines, in that order.
    const QList<QPushButton *> &contactLinks() const { return m_links; }
    ContactForm *form() const { return m_form; }

    // "tel:+919876543210" for "+91 98765 43210"; empty when the number has no digits.
    static QUrl telephoneLink(const QString &number);
    static QUrl mailLink(const QString &address);

    static QString aboutText();

private:
    QPushButton *addLink(const QString &name, const QString &text, const QUrl &link);

    TopBar *m_topBar;
    QList<QPushButton *> m_links;
    ContactForm *m_form;
};
