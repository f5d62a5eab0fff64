#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

#include <utility>

namespace WorldJobs {

// Runs work on the global thread pool and hands its outcome to done on the GUI thread, through the
// application object, unless the owner was destroyed meanwhile. Anything work throws ends as the
// default outcome, which callers read as a failure. The guard is only read on the GUI thread.
template <typename Outcome, typename Work, typename Done>
void run(QObject* owner, Work work, Done done)
{
    QThreadPool::globalInstance()->start([guard = QPointer<QObject>(owner), work = std::move(work), done = std::move(done)]() mutable {
        Outcome outcome{};
        try {
            outcome = work();
        } catch (...) {
            outcome = Outcome{};
        }
        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
            return;
        QMetaObject::invokeMethod(
            app,
            [guard = std::move(guard), done = std::move(done), outcome = std::move(outcome)]() mutable {
                if (guard)
                    done(std::move(outcome));
            },
            Qt::QueuedConnection);
    });
}

}  // namespace WorldJobs
