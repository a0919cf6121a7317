#pragma once

// A department tile: its picture with its name and description. A tap opens
// its semesters; administrators delete it with the bin and edit it with a
// long press.

#include "core/models/department.h"
#include "ui/home/picture_card.h"

class DepartmentCard : public PictureCard
{
    Q_OBJECT
public:
    explicit DepartmentCard(const Department &department, QWidget *parent = nullptr);

    const Department &department() const { return m_department; }

    void open() override;
    void edit() override;

private:
    Department m_department;
};
