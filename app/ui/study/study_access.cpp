/*
 * Answers access questions from the registered HomeProvider. With none registered only free
 * chapters pass, and notes have no free case at all.
 */
#include "ui/study/study_access.h"

#include "core/home/home_provider.h"

bool StudyAccess::canWatch(const Chapter &chapter)
{
    if (chapter.isFree())
        return true;
    const HomeProvider *home = HomeProvider::of();
    return home && home->hasSubscription(chapter);
}

bool StudyAccess::canRead(const Note &note)
{
    const HomeProvider *home = HomeProvider::of();
    return home && home->hasSubscriptionNote(note);
}
