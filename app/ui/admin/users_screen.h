#pragma once

// The administrators' list of users: "Users (N)" over a search box, the
// column searched, and the course, department and semester whose subscribers
// to list; each user on a card; "Export" saves every user as "users.csv".
// Each change of the search or a choice lists the users again from page 1,
// and a choice clears the narrower ones below it.

#include "core/models/course.h"
#include "core/models/department.h"
#include "core/models/semester.h"
#include "core/models/user_model.h"
#include "ui/admin/record_choices.h"
#include "ui/admin/users_query.h"
#include "ui/widgets/paged_list_model.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class BusyVeil;
class PagedList;
class QLineEdit;
class QPushButton;
class TopBar;

class UsersScreen : public QWidget
{
    Q_OBJECT
public:
    // The choices' lists are short: the first page of this many.
    static constexpr qint64 kChoicesPage = 20;

    explicit UsersScreen(QWidget *parent = nullptr);

    int userCount() const { return m_userCount; }
    bool exporting() const { return m_exporting; }
    const UsersQuery &query() const { return m_query; }

    TopBar *topBar() const { return m_topBar; }
    QLineEdit *searchBox() const { return m_search; }
    SelectBox *searchByBox() const { return m_searchBy; }
    SelectBox *courseBox() const { return m_courseBox; }
    SelectBox *departmentBox() const { return m_departmentBox; }
    SelectBox *semesterBox() const { return m_semesterBox; }
    PagedList *list() const { return m_list; }
    QPushButton *exportButton() const { return m_export; }

    static QString titleFor(int count);

private:
    static QCoro::Task<PaginateRespModel<UserModel>> loadPage(QPointer<UsersScreen> self, qint64 page);
    void redraw();
    void reload();
    void setUserCount(int count);
    void setExporting(bool exporting);
    void clearDepartment();
    void clearSemester();
    QCoro::Task<void> loadDepartments();
    QCoro::Task<void> loadSemesters();
    QCoro::Task<void> exportUsers();

    UsersQuery m_query;
    int m_userCount = 0;
    bool m_exporting = false;
    TopBar *m_topBar;
    QLineEdit *m_search;
    SelectBox *m_searchBy;
    SelectBox *m_courseBox;
    SelectBox *m_departmentBox;
    SelectBox *m_semesterBox;
    RecordChoices<Course> m_courses;
    RecordChoices<Department> m_departments;
    RecordChoices<Semester> m_semesters;
    PagedRecords<UserModel> *m_model;
    PagedList *m_list;
    QPushButton *m_export;
    BusyVeil *m_veil;
};
