#pragma once

// A page showing one of the operator's documents (terms and conditions,
// privacy policy) in an embedded web view below a top bar with a back
// control. When the document cannot be shown here (no address, no web view on
// this desktop, or loading failed) the page says so and offers to open the
// document in the desktop's browser instead.

#include <QString>
#include <QUrl>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class WebView;

class DocumentPage : public QWidget
{
    Q_OBJECT
public:
    DocumentPage(const QString &title, const QUrl &address, QWidget *parent = nullptr);

    const QUrl &address() const { return m_address; }
    // True from the page's opening until the document has loaded or failed to.
    bool loading() const { return m_loading; }
    // Null when this desktop offers no web view (or there is nothing to show).
    WebView *webView() const { return m_webView; }
    // The loaded document's own title.
    const QString &documentTitle() const { return m_documentTitle; }
    // The notice shown instead of the document; "" while the document shows.
    QString statusText() const;
    bool showsDocument() const;
    QPushButton *openButton() const { return m_open; }
    QPushButton *retryButton() const { return m_retry; }

    // Hands the document to the browser; false when there is no address or it was refused.
    bool openDocument();

private:
    void load();
    void finishLoading(bool ok);
    void showNotice(const QString &text, bool canRetry);

    QUrl m_address;
    bool m_loading = true;
    QString m_documentTitle;
    WebView *m_webView = nullptr;
    QProgressBar *m_progress;
    QStackedWidget *m_body;
    QWidget *m_notice;
    QLabel *m_status;
    QPushButton *m_open;
    QPushButton *m_retry;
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
