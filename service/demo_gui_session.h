#pragma once

// Painting text on images and PDF pages needs a QGuiApplication (fonts, image
// formats). qn-service is not a Qt application, so the demo generator makes a
// short-lived one on the offscreen platform when none exists and tears it down
// again when it is done, leaving the process as it found it.

#include <QGuiApplication>

#include <memory>

class DemoGuiSession
{
public:
    DemoGuiSession();
    ~DemoGuiSession();
    DemoGuiSession(const DemoGuiSession &) = delete;
    DemoGuiSession &operator=(const DemoGuiSession &) = delete;

    // False when the process already runs a non-GUI QCoreApplication: a second
    // application object cannot be made, and painting text would fail.
    bool canPaint() const { return m_canPaint; }

private:
    int m_argc = 3;
    char m_arg0[16] = "qn-service";
    char m_arg1[16] = "-platform";
    char m_arg2[16] = "offscreen";
    char *m_argv[4] = {m_arg0, m_arg1, m_arg2, nullptr};
    std::unique_ptr<QGuiApplication> m_ownApp;
    QtMessageHandler m_previousHandler = nullptr;
    bool m_canPaint = false;
};
