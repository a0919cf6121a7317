#pragma once

// Windows only: console attachment, the command line as UTF-16 and the dark
// window frame. The decisions themselves are in host_decisions.h.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace WindowsHost {

// Attaches to the parent's console; with none and a debugger present, opens one.
void attachConsole();
// The process's command line split into arguments, program name first.
std::vector<std::u16string> commandLine();
// "AppsUseLightTheme" of the current user, nullopt when it cannot be read.
std::optional<std::uint32_t> appsUseLightTheme();
// Sets the window frame dark or light as the desktop asks; no value, no change.
void applyFrameTheme(QWidget *window);

} // namespace WindowsHost
