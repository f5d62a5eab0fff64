#pragma once

#include "instances/InstanceTask.h"
#include "modpacks/BlockedMod.h"
#include "modpacks/ftb/Modpack.h"
#include "net/NetJob.h"

#include <QList>
#include <QString>

#include <memory>

class QWidget;
namespace Flame {
class FileResolvingTask;
}

namespace FTB {

// Installs one version of an FTB pack: fetches its manifest, resolves the files only CurseForge knows,
// lets the user fetch by hand those CurseForge will not serve, writes the instance and downloads every
// file, one at a time, checked by its SHA-1.
class PackInstallTask : public InstanceTask {
    Q_OBJECT

public:
    // Does nothing until run; parent is the widget the blocked-files dialog is shown over.
    PackInstallTask(Modpack pack, QString version, QWidget* parent);
    ~PackInstallTask() override;

    const Modpack& pack() const { return m_pack; }
    QString packVersion() const { return m_versionName; }
    QWidget* parentWidget() const { return m_parentWidget; }

public Q_SLOTS:
    // Only in a phase that can be aborted; asks the running job or resolver first.
    bool abort() override;

protected:
    void executeTask() override;

private Q_SLOTS:
    void onManifestDownloadSucceeded(QByteArray* responsePtr);
    void onResolveModsSucceeded();
    void onCreateInstanceSucceeded();
    void onModDownloadSucceeded();
    void onManifestDownloadFailed(QString reason);
    void onResolveModsFailed(QString reason);
    void onModDownloadFailed(QString reason);

private:
    void resolveMods();
    void createInstance();
    void downloadPack();
    bool copyBlockedMods();
    // Wires a job or the resolver: success to the slot, failure to the other, abort and progress to this task.
    template <typename Success, typename Failure>
    void wire(Task* task, Success success, Failure failure);
    // The path below the game folder, or the failure "Blocked path traversal in %1" already emitted.
    std::optional<QString> safeTarget(const QString& folder, const QString& name);
    void addMissing(const QString& warning);

    NetJob::Ptr m_netJob;
    shared_qobject_ptr<Flame::FileResolvingTask> m_resolverTask;
    QList<int> m_curseforgeIds;
    Modpack m_pack;
    QString m_versionName;
    Version m_version;
    QList<BlockedMod> m_blockedMods;
    std::unique_ptr<MinecraftInstance> m_instance;
    QWidget* m_parentWidget;
    QStringList m_missing;
};

}  // namespace FTB
