#pragma once

// A note of a chapter or of a subject: its description over "PDF Pages", and
// on the right the administrator's bin, a symbol saying whether the student
// may read and keep it (a download symbol) or not (a lock), and a share
// button when the note may be shared. A tap opens the document; an
// administrator's long press edits it as a note or as MCQ practice.

#include "core/models/chapter.h"
#include "core/models/department.h"
#include "core/models/note.h"
#include "core/models/semester.h"
#include "core/models/subject.h"
#include "core/services/download_service.h"
#include "ui/home/pressable_card.h"

#include <optional>

class QLabel;
class QToolButton;

class NoteCard : public PressableCard
{
    Q_OBJECT
public:
    static constexpr int kHeight = 76;

    NoteCard(const Semester &semester, const Department &department, const Subject &subject,
             std::optional<Chapter> chapter, const Note &note, QWidget *parent = nullptr);

    const Note &note() const { return m_note; }
    // Present when the note may be shared.
    QToolButton *shareButton() const { return m_share; }
    bool locked() const { return m_locked; }

    // What the document viewer is given for this note.
    DownloadRequest viewerRequest() const;

    void open() override;
    void edit() override;

private:
    void share();

    Semester m_semester;
    Department m_department;
    Subject m_subject;
    std::optional<Chapter> m_chapter;
    Note m_note;
    QToolButton *m_share = nullptr;
    bool m_locked;
};
