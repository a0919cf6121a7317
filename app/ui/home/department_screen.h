#pragma once

// The departments of a course: its name and description above a grid of
// department tiles, three records a page; three columns wider than 1000 px,
// two wider than 720, else one.

#include "core/models/course.h"
#include "core/models/department.h"
#include "ui/home/catalogue_screen.h"

template<typename T>
class PagedRecords;

class DepartmentScreen : public CatalogueScreen
{
    Q_OBJECT
public:
    static constexpr int kPageSize = 3;

    explicit DepartmentScreen(const Course &course, QWidget *parent = nullptr);

    const Course &course() const { return m_course; }
    static int columnsFor(double windowWidth);

private:
    Course m_course;
};
