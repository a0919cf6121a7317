#pragma once

// Makes web views from the web view module (data/web_view.so beside app.so).
// The module brings the browser engine with it, so it is loaded the first
// time a page asks for a web view, never at start-up, and stays loaded: the
// engine cannot start twice in one process.

#include <QString>

class PaymentCheckout;
class QWidget;
class WebView;

class DesktopWebViewModule
{
public:
    // Where the module is looked for; set by the host before any page opens.
    static void setPath(const QString &path);
    static QString path();
    // The module in the data folder; the platform's suffix is added when loading.
    static QString defaultPath(const QString &dataDir);

    // A web view inside parent, owned by parent; nullptr (with the reason on
    // stderr, once) when the module cannot be loaded.
    static WebView *create(QWidget *parent);
    // The gateway's web checkout over window, opening the checkout script at
    // scriptUrl; the caller owns it. Nullptr when the module cannot be loaded.
    static PaymentCheckout *createCheckout(QWidget *window, const QString &scriptUrl);
};
