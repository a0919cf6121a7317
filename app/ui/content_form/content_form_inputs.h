#pragma once

// What the content form is opened with: the kind of record and the records
// that place a new one in the catalogue or that are edited, read from the
// route's parameters ("type" and each record under its input name, or the
// edited record as "record").

#include "core/config/data_type.h"
#include "core/config/routes.h"
#include "core/models/chapter.h"
#include "core/models/course.h"
#include "core/models/department.h"
#include "core/models/live_class.h"
#include "core/models/note.h"
#include "core/models/semester.h"
#include "core/models/subject.h"
#include "core/result.h"

#include <optional>

struct ContentFormInputs
{
    DataType type = DataType::Course;
    std::optional<Course> course;
    std::optional<Department> department;
    std::optional<Semester> semester;
    std::optional<Subject> subject;
    std::optional<Chapter> chapter;
    std::optional<Note> note;
    std::optional<LiveClass> liveClass;

    // Fails only for a missing or unknown "type"; a record that does not
    // decode counts as not given.
    static Result<ContentFormInputs> fromRoute(const Route &route);

    // The id of the record being edited, empty when a new one is made.
    QString editedId() const;
    bool isEdit() const { return !editedId().isEmpty(); }
};
