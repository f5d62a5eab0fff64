#pragma once

#include "components/ModLoaderType.h"
#include "instances/InstanceTask.h"
#include "net/NetJob.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QHash>
#include <QList>
#include <QQueue>
#include <QString>
#include <QUrl>

#include <expected>
#include <memory>
#include <utility>
#include <vector>

class BaseInstance;
class MinecraftInstance;
class QWidget;
class Resource;

// Turns an extracted Modrinth modpack into an instance in the staging folder, or updates the instance an
// earlier import of the same pack made: reads the pack index, places the overrides, asks about files from
// untrusted places, sets the components, downloads every file with its SHA-512 checked and writes locked
// metadata for the mods.
class ModrinthCreationTask : public InstanceTask {
    Q_OBJECT

public:
    // One file of the index that the import downloads.
    struct File {
        QString path;
        QCryptographicHash::Algorithm hashAlgorithm = QCryptographicHash::Sha512;
        QByteArray hash;
        QQueue<QUrl> downloads;
        bool required = true;
        // "fileSize": the file's bytes; 0 when the index does not say.
        qint64 size = 0;
    };

    // What an index holds, before the optional files are chosen.
    struct Index {
        // Required files, in index order.
        QList<File> files;
        // Client-optional files, in index order.
        QList<File> optional;
        // Read only with the pack values.
        QString name;
        QString versionId;
        QString minecraftVersion;
        QList<std::pair<ModLoaderType, QString>> loaders;
    };

    ModrinthCreationTask(const QString& stagingPath,
                         bool trustedSource,
                         SettingsObject* globalSettings,
                         QWidget* parent,
                         QString packId,
                         QString packVersionId = QString(),
                         QString originalInstanceId = QString());
    ~ModrinthCreationTask() override;

    bool isTrustedSource() const { return m_trustedSource; }
    QString managedPackId() const { return m_managedPackId; }
    QString managedPackVersionId() const { return m_managedPackVersionId; }

    // Reads the index at the path; the message of the first fault otherwise (without the import's prefix).
    // Pack values and "dependencies" are read only with readPackInfo.
    static std::expected<Index, QString> readIndex(const QString& indexPath, bool readPackInfo);
    // The optional files as the import takes them: required when chosen, else with ".disabled" added.
    static QList<File> withOptional(const Index& index, const QStringList& chosen = {});

    // Reads the index into files (and the task's pack values with readPackInfo), asking about the optional
    // files with askOptional. On false the task has already failed or been aborted.
    bool parseManifest(const QString& indexPath, std::vector<File>& files, bool readPackInfo, bool askOptional);

    void createInstance();
    void ensureMetaLoop();
    void setManagedPack(BaseInstance* instance);
    bool promptForUntrustedMods();

public Q_SLOTS:
    bool abort() override;
    void finishInstall();

protected:
    void executeTask() override;

private:
    QString gameRoot() const;
    void prepareUpdate(BaseInstance* found);
    void scheduleOldFiles(BaseInstance* found, std::vector<File> oldFiles);
    void overrideInstance(BaseInstance* found);
    std::expected<void, QString> checkPaths() const;
    std::expected<void, QString> checkLinksOnTheWay() const;
    bool placeOverrides();
    // The loaders' components, after the game's.
    void setLoaders();
    std::expected<void, QString> addDownload(File& file);
    Net::Request::Ptr makeRequest(const File& file, const QUrl& url, const QString& target) const;
    void downloadFailed(const QString& reason);

    QWidget* m_parent;
    bool m_trustedSource;
    QString m_minecraftVersion;
    QList<std::pair<ModLoaderType, QString>> m_loaders;
    QString m_managedPackId;
    QString m_managedPackVersionId;
    QString m_managedPackName;
    std::vector<File> m_files;
    Task::Ptr m_currentTask;
    std::unique_ptr<MinecraftInstance> m_createdInstance;
    QString m_gameFolderName = QStringLiteral("minecraft");
    QHash<QString, Resource*> m_resourcesByHash;
    std::vector<std::unique_ptr<Resource>> m_resources;
    QString m_loaderName;
    // Each request of the job with the path of its file, for the report of those that failed.
    QHash<Net::Request*, QString> m_requestPaths;
    int m_unidentified = 0;
};
