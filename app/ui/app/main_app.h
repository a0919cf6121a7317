#pragma once

// The application root: the navigation stack with the first screen, the
// navigator that code below the screens talks through, the app-wide state
// holders and the toast layer. Once the window has drawn its first frame on
// screen it starts the sign-in check, the catalogue's configuration (and with
// it the configuration gate) and the notification service, waiting for none
// of them.

#include <QWidget>

#include <functional>
#include <memory>

class RouterView;
class UiNavigator;

class MainApp : public QWidget
{
    Q_OBJECT
public:
    explicit MainApp(QWidget *parent = nullptr);
    ~MainApp() override;

    RouterView *router() const { return m_router; }
    bool firstFrameStepDone() const { return m_afterFirstFrameDone; }

    // Replaces what runs after the first frame (tests count the runs).
    void setAfterFirstFrame(std::function<void()> step) { m_afterFirstFrame = std::move(step); }

    // The three operations started after the first frame, without waiting.
    static void startAfterFirstFrame();

Q_SIGNALS:
    void firstFrameDrawn();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void makeStateHolders();
    void watchFirstFrame();
    // Whether the window is shown and exposed, so that what it paints reaches the screen.
    bool onScreen() const;

    RouterView *m_router;
    std::unique_ptr<UiNavigator> m_navigator;
    std::function<void()> m_afterFirstFrame;
    bool m_afterFirstFrameDone = false;
    bool m_watching = false;
};
