#include "components/AssetsIndex.h"

#include "components/AssetsUtils.h"

#include <QCoreApplication>
#include <QSet>

NetJob::Ptr AssetsIndex::getDownloadJob() const
{
    auto job = makeShared<NetJob>(QCoreApplication::translate("AssetsIndex", "Assets for %1").arg(id));
    // Read the setting once rather than once per object.
    const QString resourceBase = AssetsUtils::resourceBaseUrl();
    // Names often share an object; two requests for one file would race to write it.
    QSet<QString> planned;
    for (const AssetObject& object : objects) {
        if (planned.contains(object.hash))
            continue;
        if (auto request = object.getDownloadAction(resourceBase)) {
            planned.insert(object.hash);
            job->addNetAction(request);
        }
    }
    if (job->size() == 0)
        return nullptr;
    return job;
}
