/*
 * Checks how a runtime name becomes a folder below the managed folder. A table feeds names and
 * expected relative folders to one check, where a null folder marks a name that has to be refused
 * with an error quoting it. The managed folder does not exist beforehand, and the check ends by
 * making sure that working out the path did not create it.
 */
#include "java/RuntimeDownloadTask.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "TestSupport.h"

class RuntimeDownloadTaskTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void runtimeFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("folder");
        QTest::newRow("plain") << "java-runtime-gamma"
                               << "managed/java-runtime-gamma";
        QTest::newRow("with dots") << "jdk-17.0.8+7"
                                   << "managed/jdk-17.0.8+7";
        // QString() is null, not just empty, and the check asks isNull() to expect a refusal.
        QTest::newRow("empty") << "" << QString();
        QTest::newRow("dot") << "." << QString();
        QTest::newRow("dot dot") << ".." << QString();
        QTest::newRow("separator") << "a/b" << QString();
        QTest::newRow("leading separator") << "/etc" << QString();
        // Refused without regard to the platform, though a backslash separates folders on Windows
        // alone.
        QTest::newRow("backslash") << "..\\.." << QString();
    }

    void runtimeFolder()
    {
        QFETCH(QString, name);
        QFETCH(QString, folder);
        QTemporaryDir dir;
        const QString managed = dir.filePath("managed");

        const auto result = Java::runtimeFolder(managed, name);

        if (folder.isNull()) {
            QCOMPARE(TestSupport::errorOf(result), QString("The Java runtime name \"%1\" is not a plain folder name.").arg(name));
        } else {
            QVERIFY(result);
            QCOMPARE(*result, dir.filePath(folder));
        }
        QVERIFY(!QDir(managed).exists());
    }
};

QTEST_GUILESS_MAIN(RuntimeDownloadTaskTest)
#include "RuntimeDownloadTaskTest.moc"
