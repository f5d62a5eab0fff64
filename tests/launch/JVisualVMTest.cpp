/*
 * Checks that the VisualVM integration starts the configured program for the launch's process and
 * then lets the launch go on. A shell script stands in for the program: it writes its arguments to
 * a file and stays alive. The factory is registered with the settings before the path is set and
 * checked, and only then is a profiler made from it.
 */
#include "launch/JVisualVM.h"
#include "launch/JVisualVMFactory.h"
#include "launch/LaunchTask.h"
#include "settings/INISettingsObject.h"

#include "FileFixtures.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class JVisualVMTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // VisualVM is started to open the game's process, and the launch goes on once it runs.
    void opensTheGamesProcess()
    {
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("visualvm"));
        const QString arguments = dir.filePath(QStringLiteral("arguments"));
        // exec replaces the shell with sleep, so ending the started process leaves no sleeping
        // child behind.
        QVERIFY(TestSupport::writeFile(program, "#!/bin/sh\necho \"$@\" > '" + arguments.toUtf8() + "'\nexec sleep 30\n"));
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        INISettingsObject settings(dir.filePath(QStringLiteral("global.cfg")));
        JVisualVMFactory factory;
        factory.registerSettings(&settings);
        settings.set(QStringLiteral("JVisualVMPath"), program);
        QString error;
        QVERIFY2(factory.check(&error), qPrintable(error));

        std::unique_ptr<BaseProfiler> profiler(factory.createProfiler(nullptr, nullptr));
        QVERIFY(qobject_cast<JVisualVM*>(profiler.get()));
        QSignalSpy ready(profiler.get(), &BaseProfiler::readyToLaunch);
        LaunchTask launch(nullptr);
        launch.setPid(777);
        profiler->beginProfiling(&launch);
        QVERIFY(ready.wait(10000));
        QCOMPARE(ready.first().at(0).toString(), QStringLiteral("VisualVM started"));
        // The ready signal may come before the script has written its file, so the file is read
        // again until it matches.
        QTRY_COMPARE(TestSupport::readFile(arguments), QByteArray("--openpid 777\n"));
        profiler->abortProfiling();
    }
};

QTEST_GUILESS_MAIN(JVisualVMTest)
#include "JVisualVMTest.moc"
