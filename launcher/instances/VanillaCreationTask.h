#pragma once

#include "instances/InstanceTask.h"
#include "versionfiles/BaseVersion.h"

#include <memory>

class MinecraftInstance;

// Creates an instance of a game version, optionally with one mod loader at a version.
class VanillaCreationTask : public InstanceTask {
    Q_OBJECT

public:
    explicit VanillaCreationTask(BaseVersion::Ptr version);
    VanillaCreationTask(BaseVersion::Ptr version, QString loader, BaseVersion::Ptr loaderVersion);
    ~VanillaCreationTask() override;

protected:
    void executeTask() override;

private:
    std::unique_ptr<MinecraftInstance> m_instance;
    BaseVersion::Ptr m_version;
    bool m_usingLoader = false;
    QString m_loader;
    BaseVersion::Ptr m_loaderVersion;
};
