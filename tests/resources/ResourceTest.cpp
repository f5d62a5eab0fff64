#include "resources/Resource.h"

#include "FileFixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class ResourceTest : public QObject {
    Q_OBJECT

private slots:
    void typeFromTheName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<ResourceType>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("jar") << "Foo.jar" << false << ResourceType::ZIPFILE << "Foo" << true;
        QTest::newRow("zip") << "Foo.zip" << false << ResourceType::ZIPFILE << "Foo" << true;
        QTest::newRow("nilmod") << "Foo.nilmod" << false << ResourceType::ZIPFILE << "Foo" << true;
        QTest::newRow("litemod") << "Foo.litemod" << false << ResourceType::LITEMOD << "Foo" << true;
        QTest::newRow("disabled jar") << "Foo.jar.disabled" << false << ResourceType::ZIPFILE << "Foo" << false;
        QTest::newRow("suffix in capitals") << "Foo.JAR" << false << ResourceType::SINGLEFILE << "Foo.JAR" << true;
        QTest::newRow("disabled in capitals") << "Foo.jar.DISABLED" << false << ResourceType::SINGLEFILE << "Foo.jar.DISABLED" << true;
        QTest::newRow("other file") << "options.txt" << false << ResourceType::SINGLEFILE << "options.txt" << true;
        QTest::newRow("folder") << "pack" << true << ResourceType::FOLDER << "pack" << true;
        QTest::newRow("folder named like a jar") << "pack.jar" << true << ResourceType::FOLDER << "pack.jar" << true;
    }
    void typeFromTheName()
    {
        QFETCH(QString, path);
        QFETCH(bool, folder);
        QFETCH(ResourceType, type);
        QFETCH(QString, name);
        QFETCH(bool, enabled);
        QTemporaryDir dir;
        const QString full = dir.filePath(path);
        QVERIFY(folder ? QDir().mkpath(full) : TestSupport::writeFile(full));
        const Resource resource{QFileInfo(full)};
        QCOMPARE(resource.type(), type);
        QCOMPARE(resource.name(), name);
        QCOMPARE(resource.enabled(), enabled);
        QCOMPARE(resource.internalId(), path);
        QCOMPARE(resource.fileinfo().absoluteFilePath(), QFileInfo(full).absoluteFilePath());
        QVERIFY(resource.valid());
    }

    void missingPathIsUnknown()
    {
        QTemporaryDir dir;
        const Resource resource{QFileInfo(dir.filePath("gone.jar"))};
        QCOMPARE(resource.type(), ResourceType::UNKNOWN);
        QVERIFY(!resource.valid());
        QCOMPARE(resource.internalId(), QStringLiteral("gone.jar"));
    }

    void setFileParsesAgain()
    {
        QTemporaryDir dir;
        QVERIFY(TestSupport::writeFile(dir.filePath("a.jar")));
        Resource resource{QFileInfo(dir.filePath("a.jar"))};
        QVERIFY(QFile::rename(dir.filePath("a.jar"), dir.filePath("a.jar.disabled")));
        resource.setFile(QFileInfo(dir.filePath("a.jar.disabled")));
        QCOMPARE(resource.internalId(), QStringLiteral("a.jar.disabled"));
        QCOMPARE(resource.type(), ResourceType::ZIPFILE);
        QVERIFY(!resource.enabled());
    }

    void debugNames()
    {
        QString text;
        QDebug(&text) << ResourceType::UNKNOWN << ResourceType::ZIPFILE << ResourceType::SINGLEFILE << ResourceType::FOLDER
                      << ResourceType::LITEMOD << ResourceType(9);
        QCOMPARE(text, QStringLiteral("UNKNOWN ZIPFILE SINGLEFILE FOLDER LITEMOD UNKNOWN "));
    }
};

QTEST_GUILESS_MAIN(ResourceTest)
#include "ResourceTest.moc"
