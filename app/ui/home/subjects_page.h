#pragma once

// The subjects of a semester: the semester's and department's names, its
// description, its live classes (fetched again at every redraw) and the list
// of subject cards, twenty a page. A dark bar at the bottom offers the
// subscription to a user who does not hold the semester ("Subscribe for ₹N")
// and, to administrators, "Delete All Subscriptions".

#include "core/models/department.h"
#include "core/models/semester.h"
#include "ui/home/catalogue_screen.h"

class LiveClassesSection;
class QPushButton;

class SubjectsPage : public CatalogueScreen
{
    Q_OBJECT
public:
    static constexpr int kPageSize = 20;

    SubjectsPage(const Semester &semester, const Department &department, QWidget *parent = nullptr);

    const Semester &semester() const { return m_semester; }
    LiveClassesSection *liveClasses() const { return m_live; }
    QPushButton *subscribeButton() const { return m_subscribe; }
    QPushButton *deleteSubscriptionsButton() const { return m_deleteAll; }

    // "Subscribe for ₹100"
    static QString subscribeText(const Semester &semester);

protected:
    void redraw() override;

private:
    Semester m_semester;
    Department m_department;
    LiveClassesSection *m_live;
    QWidget *m_bottomBar;
    QPushButton *m_subscribe;
    QPushButton *m_deleteAll;
};
