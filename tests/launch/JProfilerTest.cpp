/*
 * Drives the JProfiler integration against a shell script that takes the place of the
 * installation's enabling program. The settings point the factory at a folder in a temporary
 * directory, the script records the arguments it was started with, and signal spies show whether
 * the launch is told to go on or to stop. That directory is shared by all tests of the class, so a
 * script written by one is still there for the next.
 */
#include "launch/JProfiler.h"
#include "launch/JProfilerFactory.h"
#include "launch/LaunchTask.h"
#include "settings/INISettingsObject.h"

#include "FileFixtures.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class JProfilerTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declared before the factory that is registered with it, so it is destroyed after the
    // factory.
    std::unique_ptr<INISettingsObject> m_settings;
    JProfilerFactory m_factory;

    // The installation's enabling program: a script of the test that notes its arguments.
    void writeEnabler(const QByteArray& body)
    {
        // The body runs after the arguments are noted, so it decides how the program ends: "exec
        // sleep 30" keeps it alive, "kill -SEGV $$" makes the shell crash itself.
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("jprofiler/bin"))));
        QFile file(m_dir.filePath(QStringLiteral("jprofiler/bin/jpenable")));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("#!/bin/sh\necho \"$@\" > '" + m_dir.filePath(QStringLiteral("arguments")).toUtf8() + "'\n" + body + "\n");
        file.close();
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    std::unique_ptr<BaseProfiler> newProfiler() { return std::unique_ptr<BaseProfiler>(m_factory.createProfiler(nullptr, nullptr)); }

private Q_SLOTS:
    void init()
    {
        // This replaces the settings of the previous test, so the factory has to be registered
        // with the new object before it makes a profiler.
        m_settings = std::make_unique<INISettingsObject>(m_dir.filePath(QStringLiteral("global.cfg")));
        m_factory.registerSettings(m_settings.get());
        m_settings->set(QStringLiteral("JProfilerPath"), m_dir.filePath(QStringLiteral("jprofiler")));
    }

    void startsTheEnablerForTheGame()
    {
        writeEnabler("exec sleep 30");
        auto profiler = newProfiler();
        QVERIFY(profiler);
        QSignalSpy ready(profiler.get(), &BaseProfiler::readyToLaunch);
        QSignalSpy aborted(profiler.get(), &BaseProfiler::abortLaunch);
        LaunchTask launch(nullptr);
        launch.setPid(1234);
        profiler->beginProfiling(&launch);
        QVERIFY(ready.wait(10000));
        QCOMPARE(ready.first().at(0).toString(), QStringLiteral("Listening on port: 42042"));
        const QString arguments = m_dir.filePath(QStringLiteral("arguments"));
        // Retried because the ready signal can come before the script has written its file. echo
        // joins the arguments with single spaces and ends the line, hence the exact text.
        QTRY_COMPARE(TestSupport::readFile(arguments), QByteArray("-d 1234 --gui -p 42042\n"));
        profiler->abortProfiling();
        QCOMPARE(aborted.count(), 1);
        QCOMPARE(aborted.first().at(0).toString(), QStringLiteral("Profiler aborted"));
    }

    // Either way the launch must not wait for a profiler that is not there.
    void failingProfilerStopsTheLaunch_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::newRow("crashes") << true;
        QTest::newRow("cannot start") << false;
    }
    void failingProfilerStopsTheLaunch()
    {
        QFETCH(bool, installed);
        // Removes what an earlier test or row left behind; otherwise the "cannot start" row would
        // find a program to run.
        QFile::remove(m_dir.filePath(QStringLiteral("jprofiler/bin/jpenable")));
        if (installed)
            writeEnabler("kill -SEGV $$");
        auto profiler = newProfiler();
        QSignalSpy aborted(profiler.get(), &BaseProfiler::abortLaunch);
        LaunchTask launch(nullptr);
        launch.setPid(1234);
        profiler->beginProfiling(&launch);
        // wait() counts emissions made after it is called, so the abort has to arrive through the
        // event loop, not from within beginProfiling.
        QVERIFY(aborted.wait(10000));
        QCOMPARE(aborted.count(), 1);
        QCOMPARE(aborted.first().at(0).toString(), QStringLiteral("Profiler aborted"));
    }
};

QTEST_GUILESS_MAIN(JProfilerTest)
#include "JProfilerTest.moc"
