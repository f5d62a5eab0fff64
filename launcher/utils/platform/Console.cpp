/*
 * Sends text to standard error and tells whether that stream is a terminal. Attaching yields false
 * here, so the guard never reaches its release call, and binding the handles does nothing.
 */
#include "utils/platform/Console.h"

#include <unistd.h>
#include <cstdio>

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
    // An empty error code means success.
    return {};
}

void FreeWindowsConsole() {}

bool isANSIColorConsole()
{
    return ::isatty(STDERR_FILENO) == 1;
}

void writeToStandardError(const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

}  // namespace console
