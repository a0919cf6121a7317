// The anchor the start-up and memory benchmarks measure qn against: the
// least a Qt Widgets application does to put a window with a line of text on
// screen. Timings and resident sizes drift with the machine's load; qn's
// figures are read as ratios to this program's, measured in the same run.
// Like qn under QUENLO_STARTUP_TRACE, it reports its first frame on screen
// (steady-clock milliseconds) on stderr, and then stays open until ended.

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cstdio>

namespace {

class FirstFrameReporter : public QObject
{
public:
    explicit FirstFrameReporter(QWidget *window) : m_window(window) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->window() == m_window && m_window->windowHandle()
            && m_window->windowHandle()->isExposed()) {
            QCoreApplication::instance()->removeEventFilter(this);
            const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now().time_since_epoch());
            std::fprintf(stderr, "qn-first-frame-monotonic-ms %lld\n", static_cast<long long>(now.count()));
            std::fflush(stderr);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_window;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QWidget window;
    // qn's window size, so that both draw and hold the same number of pixels.
    window.resize(1280, 720);
    auto *column = new QVBoxLayout(&window);
    column->addWidget(new QLabel(QStringLiteral("A minimal Qt Widgets window")));
    FirstFrameReporter reporter(&window);
    application.installEventFilter(&reporter);
    window.show();
    return application.exec();
}
