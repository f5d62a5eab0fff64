#pragma once

#include "instances/InstanceTask.h"
#include "modpacks/ftb/AppModpack.h"

#include <QFuture>
#include <QFutureWatcher>

#include <memory>

namespace FTBImportAPP {

// Takes over an instance of the FTB application: copies its folder into the new instance's "minecraft"
// folder, then writes the play time, the Java arguments and the components.
class PackInstallTask : public InstanceTask {
    Q_OBJECT

public:
    // Does nothing until run.
    explicit PackInstallTask(Modpack pack);
    ~PackInstallTask() override;

    const Modpack& pack() const { return m_pack; }

    // The options among the Java arguments that run code of their own at every launch.
    static QStringList codeRunningOptions(const QString& javaArguments);

protected:
    void executeTask() override;

private Q_SLOTS:
    void copySettings();

private:
    Modpack m_pack;
    QFuture<bool> m_copyFuture;
    QFutureWatcher<bool> m_copyFutureWatcher;
    std::unique_ptr<MinecraftInstance> m_instance;
};

}  // namespace FTBImportAPP
