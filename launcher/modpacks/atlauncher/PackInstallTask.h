#pragma once

// Stand-in for the ATLauncher pack installer: it keeps what the ATLauncher page hands it and fails when
// run, since installing ATLauncher packs comes with the ATLauncher installer (#67), which replaces it in place.

#include "instances/InstanceTask.h"
#include "modpacks/atlauncher/UserInteractionSupport.h"

#include <QString>

#include <memory>

namespace ATLauncher {

// Install makes a new instance; Reinstall and Update renew one in place.
enum class InstallMode : quint8 { Install = 0, Reinstall = 1, Update = 2 };

class PackInstallTask : public InstanceTask {
    Q_OBJECT

public:
    // Takes over the interaction object. Does nothing until run.
    PackInstallTask(UserInteractionSupport* support, QString packName, QString version, InstallMode installMode = InstallMode::Install);
    ~PackInstallTask() override;

    UserInteractionSupport* userInteractionSupport() const { return m_support.get(); }
    QString packName() const { return m_packName; }
    QString versionName() const { return m_versionName; }
    InstallMode installMode() const { return m_installMode; }

protected:
    void executeTask() override;

private:
    std::unique_ptr<UserInteractionSupport> m_support;
    QString m_packName;
    QString m_versionName;
    InstallMode m_installMode;
};

}  // namespace ATLauncher
