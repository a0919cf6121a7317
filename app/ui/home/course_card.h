#pragma once

// A course tile: the course's picture, darkened towards the bottom, with its
// name and description at the bottom left. Tapping opens the course's
// departments; administrators also get a delete button and long-press editing.

#include "core/models/course.h"
#include "ui/home/pressable_card.h"

#include <QImage>

class QBoxLayout;
class QLabel;

class CourseCard : public PressableCard
{
    Q_OBJECT
public:
    explicit CourseCard(const Course &course, QWidget *parent = nullptr);

    const Course &course() const { return m_course; }
    void setImage(const QImage &image);
    bool hasImage() const { return !m_image.isNull(); }

    void open() override;
    void edit() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showDeleteButton(bool admin);

    Course m_course;
    QImage m_image;
    QLabel *m_name;
    QLabel *m_description;
    QBoxLayout *m_row;
};
