#pragma once

// Stand-in until the resource download task is built: it keeps what a download dialog chose, and
// running it downloads nothing.

#include <QString>

#include "platforms/IndexedPack.h"
#include "platforms/IndexedVersion.h"
#include "tasks/Task.h"
#include "utils/QObjectPtr.h"

class ResourceFolderModel;

// The download of one chosen file of a project into a content folder.
class ResourceDownloadTask : public Task {
    Q_OBJECT
public:
    ResourceDownloadTask(ModPlatform::IndexedPack::Ptr pack,
                         ModPlatform::IndexedVersion version,
                         ResourceFolderModel* packs,
                         bool isIndexed = true,
                         QString downloadReason = {},
                         QString dependentOn = {});

    const ModPlatform::IndexedPack::Ptr& getPack() const { return m_pack; }
    const ModPlatform::IndexedVersion& getVersion() const { return m_version; }
    QString getName() const { return m_pack->name; }
    QString getFilename() const { return m_version.fileName; }

protected:
    void executeTask() override;

private:
    ModPlatform::IndexedPack::Ptr m_pack;
    ModPlatform::IndexedVersion m_version;
    ResourceFolderModel* m_packs;
    bool m_isIndexed;
    QString m_downloadReason;
    QString m_dependentOn;
};

using DownloadTaskPtr = shared_qobject_ptr<ResourceDownloadTask>;
