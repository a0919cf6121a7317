/*
 * Chooses the widget for a chapter's recorded class: the lock box when StudyAccess::canWatch
 * refuses, else a VideoView given the request from videoRequest.
 */
#include "ui/study/recorded_class_block.h"

#include "ui/study/locked_class_box.h"
#include "ui/study/study_access.h"
#include "ui/study/video_view.h"

QWidget *RecordedClassBlock::make(const Semester &semester, const Department &department,
                                  const Subject &subject, const Chapter &chapter)
{
    if (!StudyAccess::canWatch(chapter))
        return new LockedClassBox;
    // The returned widget has no parent; the caller places it and owns it.
    return new VideoView(videoRequest(semester, department, subject, chapter));
}

DownloadRequest RecordedClassBlock::videoRequest(const Semester &semester, const Department &department,
                                                 const Subject &subject, const Chapter &chapter)
{
    // The note label stays empty because the request describes a class, not a document.
    return DownloadRequest{chapter.name(),  subject.name(), department.name(),  QString(),
                           semester.name(), subject.name(), chapter.videoLink()};
}
