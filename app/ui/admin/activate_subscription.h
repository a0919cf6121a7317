#pragma once

// Grants a user a semester subscription: the course, then one of its
// departments, then one of its semesters. The subscription starts now and
// runs for the semester's months of thirty days.

#include "core/models/course.h"
#include "core/models/department.h"
#include "core/models/semester.h"
#include "ui/admin/grant_screen.h"
#include "ui/admin/record_choices.h"

#include <optional>

class ActivateSubscription : public GrantScreen
{
    Q_OBJECT
public:
    static constexpr qint64 kChoicesPage = 100;

    explicit ActivateSubscription(UserModel user, QWidget *parent = nullptr);

    SelectBox *courseBox() const { return m_courseBox; }
    SelectBox *departmentBox() const { return m_departmentBox; }
    SelectBox *semesterBox() const { return m_semesterBox; }

protected:
    bool ready() const override;
    QCoro::Task<Result<void>> grant() override;
    QString failureText() const override;

private:
    void chooseCourse(std::optional<Course> course);
    void chooseDepartment(std::optional<Department> department);
    void redraw();
    QCoro::Task<void> loadDepartments(QString courseId);
    QCoro::Task<void> loadSemesters(QString departmentId);

    SelectBox *m_courseBox;
    SelectBox *m_departmentBox;
    SelectBox *m_semesterBox;
    RecordChoices<Course> m_courses;
    RecordChoices<Department> m_departments;
    RecordChoices<Semester> m_semesters;
    std::optional<Course> m_course;
    std::optional<Department> m_department;
    std::optional<Semester> m_semester;
};
