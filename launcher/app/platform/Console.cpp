/*
 * On this platform there is no Windows console to manage, so attaching, binding and freeing do
 * nothing, and colour support depends only on whether standard error is a terminal.
 */
#include "app/platform/Console.h"

#include <unistd.h>

namespace console {

WindowsConsoleGuard::WindowsConsoleGuard()
{
    m_consoleAttached = AttachWindowsConsole();
}

WindowsConsoleGuard::~WindowsConsoleGuard()
{
    if (m_consoleAttached)
        FreeWindowsConsole();
}

bool AttachWindowsConsole()
{
    return false;
}

void BindCrtHandlesToStdHandles(bool, bool, bool) {}

std::error_code EnableAnsiSupport()
{
    return {};
}

void FreeWindowsConsole() {}

bool isANSIColorConsole()
{
    return ::isatty(STDERR_FILENO) == 1;
}

}  // namespace console
