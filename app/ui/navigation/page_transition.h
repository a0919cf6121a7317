#pragma once

// The short standard transition between two pages of the navigation stack: a
// page that opens fades in while rising a little over the one it covers; a
// page that closes fades out while sinking, uncovering the one beneath. It is
// a picture of both pages laid over the stack for its duration: the pages
// themselves are already in place, so clicks and keys reach the new page at
// once, and a grab of the window shows the finished state.

#include <QPixmap>
#include <QWidget>

class QVariantAnimation;

class PageTransition : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kDurationMs = 220;
    // How far the opening page rises (and the closing one sinks).
    static constexpr int kTravel = 28;

    enum class Direction { Open, Close };

    // Plays over stack from the picture of the page that leaves to the one that comes.
    static PageTransition *play(QWidget *stack, const QPixmap &from, const QPixmap &to, Direction direction);
    static bool running(const QWidget *stack);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PageTransition(QWidget *stack, const QPixmap &from, const QPixmap &to, Direction direction);

    QPixmap m_from;
    QPixmap m_to;
    Direction m_direction;
    double m_progress = 0;
    QVariantAnimation *m_animation;
};
