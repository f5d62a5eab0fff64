/*
 * Checks three profiler factories: the settings they register and the tests they apply to an
 * installation path. The path tests fill a temporary folder with empty files, so the verdict can
 * rest only on names, presence and the execute permission. A refusal gives its reason through a
 * string that the caller passes in.
 */
#include "launch/GenericProfilerFactory.h"
#include "launch/JProfilerFactory.h"
#include "launch/JVisualVMFactory.h"
#include "settings/INISettingsObject.h"

#include "FileFixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Writes an empty file and, if asked, adds the owner's execute permission to those it has. A
// failing QVERIFY returns from this helper only: the test is marked as failed, but its caller
// carries on.
void touch(const QString& path, bool executable = false)
{
    QVERIFY(TestSupport::writeFile(path, {}));
    if (executable)
        QVERIFY(QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner));
}

}  // namespace

class ProfilerFactoryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void registersTheProfilerSettings()
    {
        // Given no file to read, so the values below are the defaults that the factories register.
        INISettingsObject settings(QStringList{});
        JProfilerFactory jprofiler;
        JVisualVMFactory visualvm;
        GenericProfilerFactory generic;
        jprofiler.registerSettings(&settings);
        visualvm.registerSettings(&settings);
        generic.registerSettings(&settings);
        QCOMPARE(settings.get(QStringLiteral("JProfilerPort")).toInt(), 42042);
        QVERIFY(settings.get(QStringLiteral("JProfilerPath")).toString().isEmpty());
        QVERIFY(settings.contains(QStringLiteral("JVisualVMPath")));

        QString error;
        // The generic factory needs no path, so it passes with nothing configured.
        QVERIFY(generic.check(&error));
        // This form of check() takes no path and goes by the settings, which is why registration
        // has to come first. The path is still empty, and that has its own message.
        QVERIFY(!jprofiler.check(&error));
        QCOMPARE(error, QStringLiteral("Empty path"));
    }

    void checksJProfilerInstallations_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("error");  // empty: accepted

        // Either launcher name is accepted next to agent.jar, whatever system the test runs on.
        QTest::newRow("windows launcher") << QStringList{"bin/jprofiler.exe", "bin/agent.jar"} << QString();
        QTest::newRow("linux launcher") << QStringList{"bin/jprofiler", "bin/agent.jar"} << QString();
        QTest::newRow("no agent") << QStringList{"bin/jprofiler"} << "Invalid JProfiler install";
        QTest::newRow("no launcher") << QStringList{"bin/agent.jar"} << "Invalid JProfiler install";
        // The folder itself exists, so the complaint is about its content, unlike in
        // jprofilerPathMustExist.
        QTest::newRow("empty folder") << QStringList{} << "Invalid JProfiler install";
    }
    void checksJProfilerInstallations()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, error);

        QTemporaryDir dir;
        for (const QString& file : files)
            touch(dir.filePath(file));
        QString reason;
        // One column drives both checks: an empty error means that check() returns true and leaves
        // the reason empty.
        QCOMPARE(JProfilerFactory().check(dir.path(), &reason), error.isEmpty());
        QCOMPARE(reason, error);
    }

    void jprofilerPathMustExist()
    {
        QTemporaryDir dir;
        QString reason;
        QVERIFY(!JProfilerFactory().check(dir.filePath(QStringLiteral("missing")), &reason));
        QCOMPARE(reason, QStringLiteral("Path does not exist"));
    }

    void checksVisualVMPrograms_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("executable");
        QTest::addColumn<bool>("accepted");

        QTest::newRow("jvisualvm") << "jvisualvm" << true << true;
        QTest::newRow("visualvm") << "visualvm" << true << true;
        // The file name is compared with its case, so VisualVM is refused although visualvm
        // passes.
        QTest::newRow("capitals only") << "VisualVM" << true << false;
        QTest::newRow("not executable") << "visualvm" << false << false;
        QTest::newRow("other program") << "java" << true << false;
    }
    void checksVisualVMPrograms()
    {
        QFETCH(QString, name);
        QFETCH(bool, executable);
        QFETCH(bool, accepted);

        QTemporaryDir dir;
        // The path names the program itself, while the JProfiler check takes the installation
        // folder.
        const QString path = dir.filePath(name);
        touch(path, executable);
        QString reason;
        QCOMPARE(JVisualVMFactory().check(path, &reason), accepted);
        QCOMPARE(reason, accepted ? QString() : QStringLiteral("Invalid path to VisualVM"));
    }
};

QTEST_GUILESS_MAIN(ProfilerFactoryTest)
#include "ProfilerFactoryTest.moc"
