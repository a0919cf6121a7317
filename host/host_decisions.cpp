/*
 * Pure helpers for a desktop host: DPI scaling and centring for the window's geometry, a
 * dark-frame flag from a theme setting, conversion of command-line arguments from UTF-16 or the
 * system encoding into UTF-8, and the paths of the data folder and application library. No
 * function keeps state; each result depends only on its arguments, plus the system codec in
 * fromSystemEncoding.
 */
#include "host_decisions.h"

#include <QDir>

#include <cmath>

namespace HostDecisions {

double scaleFactor(unsigned dpi)
{
    // A DPI of 0 maps to 1.0, and 144 dpi gives 1.5.
    return dpi == 0 ? 1.0 : dpi / 96.0;
}

int scaled(int logical, double scale)
{
    // Truncates toward zero: 1280 at 1.25 gives 1600, and 13 at 1.5 gives 19.
    return static_cast<int>(logical * scale);
}

QSize scaled(const QSize &logical, double scale)
{
    return {scaled(logical.width(), scale), scaled(logical.height(), scale)};
}

QRect centredIn(const QRect &workArea, const QSize &size)
{
    // For example, a work area at left 0 with width 1920 and a window width of 1600 gives x = 160.
    const int x = size.width() >= workArea.width() ? workArea.left()
                                                   : workArea.left() + (workArea.width() - size.width()) / 2;
    const int y = size.height() >= workArea.height()
        ? workArea.top()
        : workArea.top() + (workArea.height() - size.height()) / 2;
    return {QPoint(x, y), size};
}

std::optional<bool> darkFrame(std::optional<std::uint32_t> appsUseLightTheme)
{
    if (!appsUseLightTheme)
        return std::nullopt;
    return *appsUseLightTheme == 0;
}

std::string toUtf8(const std::u16string &argument)
{
    std::string out;
    // Three bytes per UTF-16 unit is the most needed, since a surrogate pair yields four bytes
    // from two units.
    out.reserve(argument.size() * 3);
    for (std::size_t i = 0; i < argument.size(); ++i) {
        char32_t c = argument[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= argument.size() || argument[i + 1] < 0xDC00 || argument[i + 1] > 0xDFFF)
                return {};
            // A high surrogate must be followed by a low one, and the pair combines as in 0xD83D
            // 0xDE00 → 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (argument[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return {};
        }
        // Encoded length: one byte below 0x80, two below 0x800, three below 0x10000, otherwise
        // four.
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::vector<std::string> entryArguments(const std::vector<std::u16string> &commandLine)
{
    std::vector<std::string> out;
    // Starts at 1 to skip the program name; an empty command line yields no arguments.
    for (std::size_t i = 1; i < commandLine.size(); ++i)
        out.push_back(toUtf8(commandLine[i]));
    return out;
}

QString dataFolder(const QString &executableDir)
{
    return QDir(executableDir).filePath(QStringLiteral("data"));
}

QString appLibrary(const QString &dataDir)
{
#ifdef Q_OS_WIN
    return QDir(dataDir).filePath(QStringLiteral("app.dll"));
#else
    return QDir(dataDir).filePath(QStringLiteral("app.so"));
#endif
}

} // namespace HostDecisions

#include <QStringDecoder>

namespace HostDecisions {
std::string fromSystemEncoding(const char *argument)
{
    if (!argument)
        return {};
    // Stateless mode keeps no partial sequence between calls. Bytes the codec cannot decode set
    // hasError, and the result is then "".
    QStringDecoder decoder(QStringDecoder::System, QStringDecoder::Flag::Stateless);
    const QString text = decoder(QByteArrayView(argument));
    if (decoder.hasError())
        return {};
    return toUtf8(text.toStdU16String());
}
} // namespace HostDecisions
