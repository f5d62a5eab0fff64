#pragma once

#include "utils/LogSecrets.h"

class Application;

// The secrets the launcher holds now: every account's sign-in tokens, client token and game session, the
// proxy password, the Modrinth token and the CurseForge key.
class LauncherLogSecrets : public LogSecrets {
public:
    explicit LauncherLogSecrets(const Application* application) : m_application(application) {}

    QStringList current() const override;

private:
    const Application* m_application;
};
