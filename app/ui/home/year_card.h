#pragma once

// A semester card: its name, its department, its price and the length of a
// subscription, with an arrow. A tap opens its subjects; administrators get a
// delete button (running the action the list gives, else the confirmed
// deletion of the semester) and edit it with a long press.

#include "core/models/department.h"
#include "core/models/semester.h"
#include "ui/home/pressable_card.h"

#include <functional>

class YearCard : public PressableCard
{
    Q_OBJECT
public:
    static constexpr int kHeight = 112;

    YearCard(const Semester &semester, const Department &department, std::function<void()> onDelete = {},
             QWidget *parent = nullptr);

    const Semester &semester() const { return m_semester; }
    // "₹100"
    static QString priceText(const Semester &semester);
    // "Duration: 3 Months"
    static QString durationText(const Semester &semester);

    void open() override;
    void edit() override;

private:
    Semester m_semester;
    Department m_department;
};
