#pragma once

// Installs one version of an ATLauncher pack into the staging folder: the manifest, the configs archive,
// the mods and the component list.

#include "instances/InstanceTask.h"
#include "meta/Version.h"
#include "modpacks/atlauncher/PackVersion.h"
#include "modpacks/atlauncher/UserInteractionSupport.h"
#include "net/NetJob.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <expected>
#include <memory>

class MinecraftInstance;
class PackProfile;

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

    bool canAbort() const override { return true; }

    // What the pack's name keeps in server paths and as the managed-pack id: ASCII letters and digits.
    static QString safeNameOf(const QString& packName);

public Q_SLOTS:
    // Only while a download that reports progress runs; otherwise false and nothing changes.
    bool abort() override;

private Q_SLOTS:
    void onDownloadSucceeded(ATLauncher::PackVersion* version);
    void onDownloadFailed(QString reason);
    void onDownloadAborted();
    void onModsDownloaded();
    void onModsExtracted(const std::expected<void, QString>& result);
    void onLoaderListLoaded();

protected:
    void executeTask() override;

private:
    QString gameFolder() const;
    QString serverBase() const;
    std::expected<QUrl, QString> downloadAddress(DownloadType type, const QString& text, const QString& url) const;

    void deleteExistingFiles();
    void installConfigs();
    void extractConfigs();
    void downloadMods();
    std::expected<void, QString> queueMod(const VersionMod& mod);
    std::expected<void, QString> placeMod(const VersionMod& mod, const QString& source);
    void askForBlockedMods();
    void install();
    std::expected<QString, QString> pickLoaderVersion();
    bool createLibrariesComponent(const QString& instanceRoot, PackProfile* profile);
    bool createPackComponent(const QString& instanceRoot, PackProfile* profile);
    void finishInstall(const QString& loaderVersion);
    Meta::Version::Ptr getComponentVersion(const QString& uid, const QString& version);

    std::unique_ptr<UserInteractionSupport> m_support;
    bool m_abortable = false;
    NetJob::Ptr m_currentJob;
    // The loader's version list while it loads.
    Task::Ptr m_loaderLoad;
    QString m_loaderUid;
    InstallMode m_installMode;
    QString m_packName;
    QString m_safeName;
    QString m_versionName;
    PackVersion m_version;
    QMap<QString, VersionMod> m_modsToExtract;
    QMap<QString, VersionMod> m_modsToDecomp;
    QMap<QString, QString> m_filesToCopy;
    QString m_configsArchivePath;
    QStringList m_jarMods;
    Meta::Version::Ptr m_minecraftVersion;
    QMap<QString, Meta::Version::Ptr> m_componentsToInstall;
    QList<VersionMod> m_browserMods;
    int m_unverified = 0;
    int m_placed = 0;
    std::unique_ptr<MinecraftInstance> m_instance;
};

}  // namespace ATLauncher
