#pragma once

// A modal layer inside the window: it covers the whole window, dims what lies
// beneath, takes the keyboard and holds one centred card. Being part of the
// window, it moves and resizes with it and shows in a grab of the window.

#include <QWidget>

class QFrame;
class QVBoxLayout;

class ModalOverlay : public QWidget
{
    Q_OBJECT
public:
    // Covers context's window (the root window when context is null).
    explicit ModalOverlay(const QWidget *context);

    QFrame *card() const { return m_card; }
    QVBoxLayout *cardLayout() const { return m_cardLayout; }

    // Whether a click outside the card closes the overlay (result 0).
    void setClosesOnOutsideClick(bool closes) { m_outsideCloses = closes; }
    // Whether Escape closes the overlay (result 0).
    void setClosesOnEscape(bool closes) { m_escapeCloses = closes; }

    void open();
    // Closes with result; finished is emitted once.
    void done(int result);

Q_SIGNALS:
    void finished(int result);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    QFrame *m_card;
    QVBoxLayout *m_cardLayout;
    bool m_outsideCloses = false;
    bool m_escapeCloses = false;
    bool m_finished = false;
};
