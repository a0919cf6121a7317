#pragma once

// The desktop's embedded web view on Qt WebEngine. Built into its own module
// (data/web_view.so), loaded by DesktopWebViewModule the first time a page
// shows a web document, so the browser engine costs nothing at start-up.

#include "platform/web_view.h"

#include <QPointer>

class QWebEngineView;

class DesktopWebView : public WebView
{
    Q_OBJECT
public:
    // The engine's widget is made inside parent; this view lives inside that widget.
    static DesktopWebView *create(QWidget *parent);
    // Sets the engine up once, before the first view of any kind is made.
    static void prepareEngine();

    QWidget *widget() const override;
    void load(const QUrl &address) override;

private:
    explicit DesktopWebView(QWebEngineView *view);

    QPointer<QWebEngineView> m_view;
};
