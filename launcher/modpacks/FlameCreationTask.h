#pragma once

#include "components/ModLoaderType.h"
#include "instances/InstanceTask.h"
#include "modpacks/BlockedMod.h"
#include "modpacks/flame/FileResolvingTask.h"
#include "modpacks/flame/FlameManifest.h"
#include "net/NetJob.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <expected>
#include <memory>
#include <utility>

class BaseInstance;
class MinecraftInstance;
class QWidget;
namespace Meta {
class VersionList;
}

// Turns an extracted CurseForge modpack into an instance in the staging folder, or updates the instance
// an earlier version of the same pack made: reads the manifest, sets the game version, loader, memory,
// icon and overrides, resolves the pack's files, lets the user choose the optional ones and supply those
// CurseForge will not hand out, downloads the rest with their checksums, moves resources to the folders
// their contents belong in, installs worlds and writes locked metadata for the mods. Files that did not
// arrive leave warnings, so that such an import never reads as a clean one.
class FlameCreationTask : public InstanceTask {
    Q_OBJECT

public:
    FlameCreationTask(const QString& stagingPath,
                      SettingsObject* globalSettings,
                      QWidget* parent,
                      QString packId,
                      QString packVersionId,
                      QString originalInstanceId = QString());
    ~FlameCreationTask() override;

    // A pack chosen in the platform's own browser: no warning about the files it brings itself.
    void setTrustedSource(bool trusted) { m_trustedSource = trusted; }
    bool isTrustedSource() const { return m_trustedSource; }
    QString managedPackId() const { return m_managedPackId; }
    QString managedPackVersionId() const { return m_managedPackVersionId; }

    void createInstance();
    void continueCreateInstance(const QString& loaderVersion);
    // The first recommended version that fits the pack's game version.
    std::expected<QString, QString> pickLoaderVersion(const std::shared_ptr<Meta::VersionList>& list) const;
    // True when the import may go on with the files the pack brings in its own "mods" folder.
    bool promptForUntrustedMods();
    void setManagedPack(BaseInstance* instance);

    // The maximum memory for the pack's recommendation on a machine with that much memory, capped at 90 %
    // of it, and the warning when it had to be lowered (empty otherwise).
    static std::pair<int, QString> recommendedMemory(int recommendedMiB, quint64 totalRamMiB);

public Q_SLOTS:
    bool abort() override;

protected:
    void executeTask() override;

private Q_SLOTS:
    void idResolverSucceeded();
    void setupDownloadJob();
    void copyBlockedMods(const QList<BlockedMod>& mods);
    void validateOtherResources();
    void onLoaderListLoaded();
    void finishInstall();

private:
    QString gameRoot() const;
    // Where a pack file goes below the staging game folder; an error when the pack's names would lead
    // anywhere else.
    std::expected<QString, QString> placeInGame(const QString& targetFolder, const QString& fileName, bool disabled) const;
    std::expected<void, QString> checkTargets() const;
    bool keepsDisabled(const Flame::File& file) const;
    QString relativePathOf(const Flame::File& file) const;
    void downloadFailed(const QString& reason);
    void installWorld(const QString& path) const;
    void addMissing(const QString& warning);

    // The update of an earlier import: finding it, asking, and scheduling what the new version drops.
    void prepareUpdate(BaseInstance* found);
    void scheduleOldFiles(BaseInstance* found, Flame::Manifest oldManifest);
    void oldFilesFetched(BaseInstance* found, const QList<QString>& ids, const QByteArray& response, QMap<int, Flame::File> oldFiles);
    void askToContinue(BaseInstance* found, const QString& title, const QString& text);
    void overrideInstance(BaseInstance* found);

    shared_qobject_ptr<Flame::FileResolvingTask> m_fileResolver;
    Flame::Manifest m_manifest;
    Task::Ptr m_secondaryJob;
    NetJob::Ptr m_downloadJob;
    ModLoaderType m_loaderType;
    QString m_loaderUid;
    QString m_loaderVersion;
    QString m_minecraftVersion;
    QString m_managedPackId;
    QString m_managedPackVersionId;
    QString m_gameFolderName = QStringLiteral("minecraft");
    QList<std::pair<QString, QString>> m_otherResources;
    std::unique_ptr<MinecraftInstance> m_createdInstance;
    QStringList m_selectedOptionalFiles;

    QWidget* m_parent;
    bool m_trustedSource = false;
    // Each download with its file name, in the pack's order, for the report of those that failed.
    QList<std::pair<Net::Request*, QString>> m_downloadNames;
    // One warning per pack file that is not in the instance.
    QStringList m_missing;
};
