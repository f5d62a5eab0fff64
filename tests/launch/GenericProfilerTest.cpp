/*
 * Checks the profiler that starts no tool of its own: it reports the launch's process id and lets
 * the launch go on.
 */
#include "launch/GenericProfiler.h"
#include "launch/GenericProfilerFactory.h"
#include "launch/LaunchTask.h"

#include <QSignalSpy>
#include <QTest>

class GenericProfilerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void continuesAtOnceNamingTheProcess()
    {
        GenericProfilerFactory factory;
        std::unique_ptr<BaseProfiler> profiler(factory.createProfiler(nullptr, nullptr));
        QVERIFY(qobject_cast<GenericProfiler*>(profiler.get()));
        QSignalSpy ready(profiler.get(), &BaseProfiler::readyToLaunch);
        QSignalSpy aborted(profiler.get(), &BaseProfiler::abortLaunch);
        LaunchTask launch(nullptr);
        launch.setPid(4321);
        profiler->beginProfiling(&launch);
        // Counted without turning the event loop, so the signal has to come from within
        // beginProfiling itself.
        QCOMPARE(ready.count(), 1);
        QCOMPARE(ready.first().at(0).toString(), QStringLiteral("Started process: 4321"));
        // Aborting has nothing to stop here, so it must not cancel the launch.
        profiler->abortProfiling();
        QCOMPARE(aborted.count(), 0);
    }
};

QTEST_GUILESS_MAIN(GenericProfilerTest)
#include "GenericProfilerTest.moc"
