#include "ui/download/VersionListWait.h"

#include <QEventLoop>
#include <QTimer>

#include "meta/VersionList.h"

namespace ResourceDownload {

namespace {

constexpr int maximumWaitMs = 4000;

}  // namespace

void waitOnVersionListLoad(std::shared_ptr<Meta::VersionList> list)
{
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    limit.setTimerType(Qt::CoarseTimer);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(maximumWaitMs);

    const Task::Ptr load = list->getLoadTask(false);
    QObject::connect(load.get(), &Task::finished, &loop, &QEventLoop::quit);
    if (!load->isRunning())
        load->start();
    // A load that ends inside start() has nothing left to wait for.
    if (!load->isFinished())
        loop.exec();
    limit.stop();
}

}  // namespace ResourceDownload
