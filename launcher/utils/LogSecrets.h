#pragma once

#include <QStringList>

// The secrets the program holds at the moment (sign-in tokens, credentials of services and of the proxy),
// which no log text that leaves the program may show. The application installs its own; a test sets one.
class LogSecrets {
public:
    virtual ~LogSecrets() = default;

    // Each secret as the program holds it; texts too short to be told apart from ordinary words are left
    // out by the log scrubber.
    virtual QStringList current() const = 0;

    // Null removes it. Not owned; GUI thread.
    static void install(LogSecrets* secrets);
    static const LogSecrets* installed();
};
