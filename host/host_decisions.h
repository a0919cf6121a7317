#pragma once

// The host's decisions as plain functions, the same on every desktop and
// tested on Linux: window arithmetic, the frame theme, the arguments handed
// to the application, the version split and where the data folder is.

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace HostDecisions {

// The window's logical size and origin as the host asks for them.
inline constexpr int kWindowWidth = 1280;
inline constexpr int kWindowHeight = 720;
inline constexpr int kOriginX = 10;
inline constexpr int kOriginY = 10;

// Scale factor of a monitor: its DPI over 96.
double scaleFactor(unsigned dpi);
// A logical length multiplied by the scale factor and truncated.
int scaled(int logical, double scale);
QSize scaled(const QSize &logical, double scale);

// The window's rectangle centred in a monitor's work area, keeping its size
// (in the work area's units); a window larger than the work area starts at
// the work area's top-left corner on that axis.
QRect centredIn(const QRect &workArea, const QSize &size);

// Whether the frame is dark for the value of "AppsUseLightTheme": dark when
// it is 0; no value read means no change (nullopt).
std::optional<bool> darkFrame(std::optional<std::uint32_t> appsUseLightTheme);

// One command-line argument from UTF-16 to UTF-8; an argument that cannot be
// converted (a lone surrogate) becomes "".
std::string toUtf8(const std::u16string &argument);
// Every argument after the program name, converted.
std::vector<std::string> entryArguments(const std::vector<std::u16string> &commandLine);

// "data" beside the executable.
QString dataFolder(const QString &executableDir);
// The application library inside the data folder.
QString appLibrary(const QString &dataDir);

} // namespace HostDecisions

namespace HostDecisions {
// One argument as the process received it (bytes in the system's encoding)
// converted to UTF-8; undecodable bytes make it "".
std::string fromSystemEncoding(const char *argument);
} // namespace HostDecisions
