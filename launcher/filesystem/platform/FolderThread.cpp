#include "filesystem/platform/FolderThread.h"

#include <QFile>
#include <QThread>

#include <memory>

#include <sched.h>
#include <unistd.h>

namespace FS::Platform {

void FolderThread::run(const std::function<void(FolderThread& thread)>& work, const std::function<void()>& meanwhile)
{
    std::unique_ptr<QThread> thread(QThread::create([&work] {
        FolderThread self;
        // Threads share their working folder; this one takes a copy of its own.
        self.m_ownFolder = ::unshare(CLONE_FS) == 0;
        work(self);
    }));
    thread->start();
    if (meanwhile)
        meanwhile();
    thread->wait();
}

bool FolderThread::enter(const QString& folder)
{
    return m_ownFolder && ::chdir(QFile::encodeName(folder).constData()) == 0;
}

}  // namespace FS::Platform
