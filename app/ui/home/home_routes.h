#pragma once

// Routes of the screens that the home shell and the home page open and that
// other parts of the application build: the department list of a course, the
// mock test list, the content form and the shell's top-level pages. Each is
// shown by whatever screen registers its name with the ScreenFactory; until
// then the neutral page with its title stands in.

#include "core/config/data_type.h"
#include "core/config/routes.h"
#include "core/models/course.h"
#include "core/models/department.h"
#include "core/models/live_class.h"
#include "core/models/semester.h"
#include "core/models/subject.h"

#include <QString>

#include <optional>

class HomeRoutes
{
public:
    HomeRoutes() = delete;

    static QString departmentName(); // "department"
    static QString mockTestsName(); // "mock-tests"
    static QString contentFormName(); // "content-form"
    static QString mySemestersName(); // "my-semesters"
    static QString notificationsName(); // "notifications"
    static QString downloadsName(); // "downloads"
    static QString settingsName(); // "settings"
    static QString semestersName(); // "semesters"
    static QString subjectsName(); // "subjects"
    static QString chaptersName(); // "chapters"
    static QString liveClassName(); // "live-class"

    // DepartmentScreen of a course ("course": the course's JSON).
    static Route department(const Course &course);
    // SemesterScreen of a department ("department").
    static Route semesters(const Department &department);
    // SubjectsPage of a semester ("semester", "department").
    static Route subjects(const Semester &semester, const Department &department);
    // ChaptersPage of a subject ("semester", "department", "subject").
    static Route chapters(const Semester &semester, const Department &department, const Subject &subject);
    // LiveClassDetails ("live_class").
    static Route liveClass(const LiveClass &liveClass);
    // MockTestScreen.
    static Route mockTests();
    // The content form for a new record of a kind ("type"), or for editing
    // one ("record": its JSON). It closes with true after a save.
    static Route contentForm(DataType type, std::optional<Json> record = std::nullopt);
    // The content form with the records that place a new record in the
    // catalogue or that are edited, each under its input name ("course",
    // "department", "semester", "subject", "live_class") beside "type".
    static Route contentFormWith(DataType type, const Json &records);
};
