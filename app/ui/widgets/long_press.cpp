/*
 * Stores the shared long-press duration; setDuration clamps it to at least 1 ms.
 */
#include "ui/widgets/long_press.h"

#include <QtGlobal>

namespace {
int s_duration = LongPress::kDefaultMs;
}

int LongPress::duration()
{
    return s_duration;
}

void LongPress::setDuration(int ms)
{
    s_duration = qMax(1, ms);
}
