#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

#include "resources/CheckUpdateTask.h"

// The update check on Modrinth: identifies every file by its SHA-512 and asks for the newest allowed
// version of each, once per mod loader (the instance's loaders first, then those the resources' metadata
// name). What no pass resolves is reported at the end.
class ModrinthCheckUpdate : public CheckUpdateTask {
    Q_OBJECT
public:
    ModrinthCheckUpdate(QList<Resource*>& resources,
                        std::vector<Version>& gameVersions,
                        QSet<ModLoaderType> loaders,
                        ResourceFolderModel* resourceModel,
                        std::vector<ModPlatform::IndexedVersionType> releaseTypes);

public Q_SLOTS:
    bool abort() override;

protected Q_SLOTS:
    void executeTask() override;
    void getUpdateModsForLoader(std::optional<ModLoaderType> loader = {}, bool forceModLoaderCheck = false);
    void checkVersionsResponse(QByteArray* response, std::optional<ModLoaderType> loader);
    void checkNextLoader();

private:
    // The pending hashes of the pass: those whose resource lists the loader when the pass is limited to them.
    QList<QString> hashesToSend(std::optional<ModLoaderType> loader, bool forceModLoaderCheck) const;
    // False, with the check failed, when the answer's entry cannot be read as a version.
    bool checkResource(const QString& hash, Resource* resource, const QJsonObject& answer, std::optional<ModLoaderType> loader);
    void reportUnresolved();
    void advanceProgress();

    Task::Ptr m_job;
    QHash<QString, Resource*> m_mappings;
    QString m_hashType;
    QList<ModLoaderType> m_loaderIdx;
    int m_loaderPosition = 0;
    int m_initialSize = 0;
    // The reason of a failed request, by the hashes it asked about, so that a network failure is not
    // reported as a missing version.
    QHash<QString, QString> m_requestFailures;
};
