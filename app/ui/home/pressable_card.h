#pragma once

// The behaviour every catalogue card shares: a tap opens, a long press (or the
// context-menu key) edits, Enter and Space tap from the keyboard, and the
// administrator's delete button is a red bin on a white circle. Cards
// implement open() and edit(); a plain card paints a dark rounded background.

#include <QColor>
#include <QFrame>

#include <functional>

class QTimer;
class QToolButton;

class PressableCard : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kRadius = 10;

    explicit PressableCard(QWidget *parent = nullptr);

    // Present for administrators only.
    QToolButton *deleteButton() const { return m_delete; }

    // What a tap and a long press do.
    virtual void open() = 0;
    virtual void edit() = 0;
    // Whether a press is being held towards a long press.
    bool longPressPending() const;

    // The dark background of the plain cards.
    static QColor darkBackground();

protected:
    // Makes the delete button, running action when pressed.
    QToolButton *makeDeleteButton(std::function<void()> action);
    // For a card whose reader stops being an administrator while it is shown.
    void removeDeleteButton();
    // A white arrow that says the card leads on.
    static QWidget *makeArrow();
    void paintFocusRing(class QPainter &painter) const;

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QToolButton *m_delete = nullptr;
    QTimer *m_longPress;
    bool m_longPressed = false;
};
