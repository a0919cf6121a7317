#pragma once

// The semesters of a department: its name and description above the list of
// semester cards, twenty a page.

#include "core/models/department.h"
#include "ui/home/catalogue_screen.h"

class SemesterScreen : public CatalogueScreen
{
    Q_OBJECT
public:
    static constexpr int kPageSize = 20;

    explicit SemesterScreen(const Department &department, QWidget *parent = nullptr);

    const Department &department() const { return m_department; }

private:
    Department m_department;
};
