#pragma once

// A page showing one of the operator's documents (terms and conditions,
// privacy policy) under a top bar with a back control. The application ships
// no embedded web view, so the document opens in the desktop's browser when
// the page opens; the page says so and can open it again.

#include <QString>
#include <QUrl>
#include <QWidget>

class QLabel;
class QPushButton;

class DocumentPage : public QWidget
{
    Q_OBJECT
public:
    DocumentPage(const QString &title, const QUrl &address, QWidget *parent = nullptr);

    const QUrl &address() const { return m_address; }
    // True from the page's opening until the document was handed to the browser.
    bool loading() const { return m_loading; }
    QString statusText() const;
    QPushButton *openButton() const { return m_open; }

    // Hands the document to the browser; false when there is no address or it was refused.
    bool openDocument();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QUrl m_address;
    bool m_loading = true;
    bool m_opened = false;
    QLabel *m_status;
    QPushButton *m_open;
};

class TermsAndCond : public DocumentPage
{
    Q_OBJECT
public:
    static QString routeName(); // "terms"
    explicit TermsAndCond(QWidget *parent = nullptr);
};

class PrivacyPolicyPage : public DocumentPage
{
    Q_OBJECT
public:
    static QString routeName(); // "privacy"
    explicit PrivacyPolicyPage(QWidget *parent = nullptr);
};
