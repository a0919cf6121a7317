/*
 * Thin wrappers over Win32 calls: console attachment for stdout and stderr, the command line split
 * into UTF-16 arguments, the user's AppsUseLightTheme registry value, and the DWM frame attribute
 * set from what HostDecisions::darkFrame makes of that value. applyFrameTheme reads the registry
 * itself through appsUseLightTheme, so a caller only passes the window.
 */
#include "windows/windows_host.h"

#include "host_decisions.h"

#include <QWidget>

#include <cstdio>
#include <dwmapi.h>
#include <shellapi.h>
#include <windows.h>

namespace WindowsHost {

void attachConsole()
{
    // A console is allocated only when there is no parent console to attach to and a debugger is
    // present.
    if (!::AttachConsole(ATTACH_PARENT_PROCESS) && ::IsDebuggerPresent())
        ::AllocConsole();
    if (::GetConsoleWindow()) {
        FILE *ignored = nullptr;
        freopen_s(&ignored, "CONOUT$", "w", stdout);
        freopen_s(&ignored, "CONOUT$", "w", stderr);
    }
}

std::vector<std::u16string> commandLine()
{
    std::vector<std::u16string> out;
    int count = 0;
    // CommandLineToArgvW allocates the array, which is freed with LocalFree once the strings are
    // copied; a failed split yields an empty list.
    LPWSTR *args = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!args)
        return out;
    for (int i = 0; i < count; ++i)
        out.emplace_back(reinterpret_cast<const char16_t *>(args[i]));
    ::LocalFree(args);
    return out;
}

std::optional<std::uint32_t> appsUseLightTheme()
{
    DWORD value = 0;
    DWORD size = sizeof(value);
    const LSTATUS status = ::RegGetValueW(
        HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
        L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
    if (status != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

void applyFrameTheme(QWidget *window)
{
    const std::optional<bool> dark = HostDecisions::darkFrame(appsUseLightTheme());
    // An unreadable value, no decision from darkFrame or a null window all leave the frame as it
    // is.
    if (!dark || !window)
        return;
    const BOOL enable = *dark ? TRUE : FALSE;
    constexpr DWORD kImmersiveDarkMode = 20;
    ::DwmSetWindowAttribute(reinterpret_cast<HWND>(window->winId()), kImmersiveDarkMode, &enable,
                            sizeof(enable));
}

} // namespace WindowsHost
