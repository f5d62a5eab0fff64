#pragma once

#include <QString>

#include <system_error>

// The console of a program started from a terminal. A Linux process inherits its terminal's
// streams, so there is nothing to attach to or rebind here, and the terminal itself handles
// escape sequences; these keep the start-up code the same on every system.
namespace console {

// Lives for the whole process entry; attaching and releasing a console are no-ops here.
class WindowsConsoleGuard {
public:
    WindowsConsoleGuard();
    ~WindowsConsoleGuard();

    WindowsConsoleGuard(const WindowsConsoleGuard&) = delete;
    WindowsConsoleGuard& operator=(const WindowsConsoleGuard&) = delete;

private:
    bool m_consoleAttached = false;
};

// False: there is no separate console to attach to.
bool AttachWindowsConsole();
void BindCrtHandlesToStdHandles(bool bindStdIn, bool bindStdOut, bool bindStdErr);
std::error_code EnableAnsiSupport();
void FreeWindowsConsole();

// Whether standard error is a terminal, which then receives coloured log lines.
bool isANSIColorConsole();

// Writes the text to standard error at once, in the local encoding.
void writeToStandardError(const QString& text);

}  // namespace console
