#pragma once

// How long a press must be held to count as a long press, for every widget
// that tells the two apart. One value for the whole application, so the
// gesture feels the same everywhere; suites shorten it instead of waiting.

namespace LongPress {

inline constexpr int kDefaultMs = 600;

int duration();
// Milliseconds; takes effect at the next press.
void setDuration(int ms);

} // namespace LongPress
