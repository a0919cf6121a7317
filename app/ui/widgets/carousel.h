#pragma once

// A carousel of 16:9 picture slides that wraps around endlessly in both
// directions and advances by itself. With a viewport fraction below 1 the
// neighbouring slides peek in at the sides. Pressing it pauses the automatic
// advance; dragging it sideways moves the slides by hand, in either direction,
// and lets go on the nearest slide; holding a press still reports a long press
// on the slide under it.

#include <QEasingCurve>
#include <QImage>
#include <QList>
#include <QWidget>

class QPropertyAnimation;
class QTimer;

class Carousel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(double position READ position WRITE setPosition)
public:
    static constexpr int kAutoPlayMs = 3000;
    static constexpr int kTransitionMs = 800;
    // The settling of a slide let go by hand.
    static constexpr int kSettleMs = 350;

    explicit Carousel(QWidget *parent = nullptr);

    // Replaces every slide; the carousel starts again at the first one.
    void setSlideCount(int count);
    int slideCount() const { return int(m_images.size()); }
    // A slide without a picture shows the dark background.
    void setSlideImage(int index, const QImage &image);
    bool hasSlideImage(int index) const;
    // Counts the replacements of the slides, so late pictures of old slides can be told apart.
    int generation() const { return m_generation; }

    int currentIndex() const;
    // How many automatic or requested advances have run, wrapped or not.
    int advances() const { return m_advances; }

    // The size one slide is drawn at.
    QSizeF slideSize() const;

    double viewportFraction() const { return m_fraction; }
    void setViewportFraction(double fraction);
    QEasingCurve curve() const { return m_curve; }
    void setCurve(const QEasingCurve &curve) { m_curve = curve; }
    int autoPlayInterval() const;
    void setAutoPlayInterval(int ms);
    bool autoPlayActive() const;

    void next();
    void previous();
    // Whether the slides follow the pointer right now.
    bool dragging() const { return m_dragging; }

    double position() const { return m_position; }
    void setPosition(double position);

    // The 16:9 slide's width is the viewport fraction of the width.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    // The emphasized curve of wide windows and the standard fast-out-slow-in one.
    static QEasingCurve emphasizedCurve();
    static QEasingCurve fastOutSlowInCurve();

Q_SIGNALS:
    void currentIndexChanged(int index);
    void slideLongPressed(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void animateBy(int step);
    void animateTo(double target, int duration);
    // The distance between the left edges of two neighbouring slides.
    double stride() const;
    void settleDrag();
    int wrapped(int index) const;
    int slideAt(const QPoint &point) const;
    void releasePress();

    QList<QImage> m_images;
    double m_position = 0;
    double m_fraction = 1.0;
    int m_advances = 0;
    int m_generation = 0;
    int m_pressedSlide = -1;
    bool m_pressed = false;
    bool m_dragging = false;
    double m_pressX = 0;
    double m_pressPosition = 0;
    QEasingCurve m_curve;
    QTimer *m_autoPlay;
    QTimer *m_longPress;
    QPropertyAnimation *m_animation;
};
