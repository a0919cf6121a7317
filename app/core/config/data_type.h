#pragma once

// The kinds of record the authoring form creates and edits; the name appears
// in the form's texts ("Create Note", "Note saved successfully!").

#include <QList>
#include <QString>

#include <optional>

enum class DataType {
    Course,
    Department,
    Semester,
    Subject,
    Chapter,
    Note,
    MCQ,
    Live,
    Banner,
    Notification,
};

// Every value, in declaration order.
const QList<DataType> &allDataTypeValues();
// The value's name exactly as it travels and is shown.
QString nameOf(DataType value);
// The value with exactly this name; nothing for any other text.
std::optional<DataType> dataTypeFromName(const QString &name);
