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

    // What the instance is made of: the game version, and the loader's component uid and version (empty
    // and null without a loader).
    BaseVersion::Ptr gameVersion() const { return m_version; }
    QString loader() const { return m_loader; }
    BaseVersion::Ptr loaderVersion() const { return m_loaderVersion; }

protected:
    void executeTask() override;

private:
    std::unique_ptr<MinecraftInstance> m_instance;
    BaseVersion::Ptr m_version;
    bool m_usingLoader = false;
    QString m_loader;
    BaseVersion::Ptr m_loaderVersion;
};
