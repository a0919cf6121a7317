#pragma once

// Who may open what on the study screens. The rules themselves live with the
// catalogue state; these add the free chapters and hold when no state holder
// is registered (a free chapter still plays, nothing else opens).

#include "core/models/chapter.h"
#include "core/models/note.h"

class StudyAccess
{
public:
    StudyAccess() = delete;

    // The chapter's recorded class plays and its page opens.
    static bool canWatch(const Chapter &chapter);
    static bool canRead(const Note &note);
};
