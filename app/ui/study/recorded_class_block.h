#pragma once

// The recorded class at the top of a chapter's page and of a subject's page:
// the chapter's video for a student who may watch it, else the lock box.

#include "core/models/chapter.h"
#include "core/models/department.h"
#include "core/models/semester.h"
#include "core/models/subject.h"
#include "core/services/download_service.h"

class QWidget;

class RecordedClassBlock
{
public:
    RecordedClassBlock() = delete;

    // A VideoView or a LockedClassBox.
    static QWidget *make(const Semester &semester, const Department &department, const Subject &subject,
                         const Chapter &chapter);
    // The chapter screens are not given the course: the subject's name stands in its label.
    static DownloadRequest videoRequest(const Semester &semester, const Department &department,
                                        const Subject &subject, const Chapter &chapter);
};
