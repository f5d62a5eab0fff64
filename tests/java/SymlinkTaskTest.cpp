/*
 * Runs the task that makes a Java home nested in a downloaded runtime reachable from the runtime's
 * own folder, and checks the search it depends on. The tests build small trees of files in a
 * temporary folder, run the task to its end and look at what the runtime's folder then holds.
 */
#include "java/SymlinkTask.h"

#include "FileFixtures.h"
#include "TaskFixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class SymlinkTaskTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void runtimeWithItsOwnBinaryIsLeftAlone()
    {
        QTemporaryDir runtime;
        TestSupport::writeFile(runtime.filePath("bin/java"));
        // A nested home that could be linked, so the test shows that the runtime's own bin/java
        // takes precedence.
        TestSupport::writeFile(runtime.filePath("jdk/Contents/Home/bin/java"));
        Java::SymlinkTask task(runtime.path());
        QVERIFY(TestSupport::runToEnd(task));
        QVERIFY(task.wasSuccessful());
        // The pattern keeps entries without a slash, the runtime's direct children; a link made by
        // the task would be a third one.
        QCOMPARE(TestSupport::entriesBelow(runtime.path()).filter(QRegularExpression("^[^/]*$")), QStringList({"bin", "jdk"}));
    }

    void javaHomeBelowContentsIsLinkedIntoTheRuntime()
    {
        QTemporaryDir runtime;
        const QString home = runtime.filePath("jdk-17.jdk/Contents/Home");
        TestSupport::writeFile(home + "/bin/java", "java");
        TestSupport::writeFile(home + "/lib/modules", "modules");
        TestSupport::writeFile(home + "/release", "JAVA_VERSION=17");
        Java::SymlinkTask task(runtime.path());

        QVERIFY(TestSupport::runToEnd(task));

        QVERIFY2(task.wasSuccessful(), qPrintable(task.failReason()));
        QCOMPARE(TestSupport::readFile(runtime.filePath("bin/java")), "java");
        QCOMPARE(TestSupport::readFile(runtime.filePath("lib/modules")), "modules");
        QCOMPARE(TestSupport::readFile(runtime.filePath("release")), "JAVA_VERSION=17");
        // Reading the content would also succeed on a copy, so the link itself is checked.
        QVERIFY(QFileInfo(runtime.filePath("release")).isSymLink());
    }

    void noJavaHome()
    {
        QTemporaryDir runtime;
        // The home lies below a/b, one folder deeper than the jdk-17.jdk of the test above, and so
        // is not found.
        TestSupport::writeFile(runtime.filePath("a/b/Contents/Home/bin/java"));
        Java::SymlinkTask task(runtime.path());
        QVERIFY(TestSupport::runToEnd(task));
        QCOMPARE(task.failReason(), "Failed to find Java binary path");
    }

    void findBinPathSearchesOneLevel()
    {
        QTemporaryDir root;
        TestSupport::writeFile(root.filePath("x/bin/java"));
        TestSupport::writeFile(root.filePath("deep/er/est/bin/java"));
        // The folder itself is tried as well as its direct children: x/bin/java is found from x
        // and from the root, but deep/er/est/bin/java is two folders below deep and gives an empty
        // path, as a missing folder does.
        QCOMPARE(Java::findBinPath(root.filePath("x"), "bin/java"), root.filePath("x/bin/java"));
        QCOMPARE(Java::findBinPath(root.path(), "bin/java"), QDir(root.path()).absoluteFilePath("x/bin/java"));
        QCOMPARE(Java::findBinPath(root.filePath("deep"), "bin/java"), QString());
        QCOMPARE(Java::findBinPath(root.filePath("missing"), "bin/java"), QString());
    }
};

QTEST_GUILESS_MAIN(SymlinkTaskTest)
#include "SymlinkTaskTest.moc"
