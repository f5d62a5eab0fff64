#include "meta/BaseEntity.h"

#include "buildconfig/BuildConfig.h"
#include "meta/BaseEntityLoadTask.h"
#include "net/Environment.h"

namespace Meta {

BaseEntity::~BaseEntity()
{
    if (m_loadTask)
        m_loadTask->forgetEntity();
}

QUrl BaseEntity::serviceBaseUrl()
{
    return QUrl(Net::serviceAddress(QStringLiteral("MetaURLOverride"), BuildConfig.metaUrl));
}

QUrl BaseEntity::url() const
{
    // Only a path: a file name with a colon or "//" must not turn into another scheme or host.
    QUrl relative;
    relative.setPath(localFilename());
    return serviceBaseUrl().resolved(relative);
}

bool BaseEntity::isLoaded() const
{
    if (m_expectedSha256.isEmpty())
        return m_loadStatus == LoadStatus::Remote;
    return m_loadStatus != LoadStatus::NotLoaded && m_loadedSha256 == m_expectedSha256;
}

Task::Ptr BaseEntity::loadTask(Net::Mode mode, bool forceReload)
{
    if (m_loadTask && m_loadTask->isRunning())
        return m_loadTask;
    m_loadTask = makeShared<BaseEntityLoadTask>(this, mode, forceReload);
    return m_loadTask;
}

}  // namespace Meta
