#pragma once

// A course tile: the course's picture, darkened towards the bottom, with its
// name and description at the bottom left. Tapping opens the course's
// departments; administrators also get a delete button and long-press editing.

#include "core/models/course.h"

#include <QFrame>
#include <QImage>

class QBoxLayout;
class QLabel;
class QTimer;
class QToolButton;

class CourseCard : public QFrame
{
    Q_OBJECT
public:
    explicit CourseCard(const Course &course, QWidget *parent = nullptr);

    const Course &course() const { return m_course; }
    void setImage(const QImage &image);
    bool hasImage() const { return !m_image.isNull(); }
    // Present while the signed-in user is an administrator.
    QToolButton *deleteButton() const { return m_delete; }

    // What a tap and a long press do; also used by keyboard activation.
    void open();
    void edit();
    // Whether a press is being held towards a long press.
    bool longPressPending() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showDeleteButton(bool admin);

    Course m_course;
    QImage m_image;
    QLabel *m_name;
    QLabel *m_description;
    QBoxLayout *m_row;
    QToolButton *m_delete = nullptr;
    QTimer *m_longPress;
    bool m_longPressed = false;
};
