#include "resources/Mod.h"

#include "FileFixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class ModTest : public QObject {
    Q_OBJECT

private slots:
    void enabledByTheLastSuffix_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("jar") << "a.jar" << false << true;
        QTest::newRow("disabled jar") << "a.jar.disabled" << false << false;
        QTest::newRow("suffix in capitals") << "a.jar.DISABLED" << false << true;
        QTest::newRow("disabled folder") << "extra.disabled" << true << false;
    }
    void enabledByTheLastSuffix()
    {
        QFETCH(QString, path);
        QFETCH(bool, folder);
        QFETCH(bool, enabled);
        QTemporaryDir dir;
        const QString full = dir.filePath(path);
        QVERIFY(folder ? QDir().mkpath(full) : TestSupport::writeFile(full));
        const Mod mod{QFileInfo(full)};
        QCOMPARE(mod.enabled(), enabled);
    }
};

QTEST_GUILESS_MAIN(ModTest)
#include "ModTest.moc"
