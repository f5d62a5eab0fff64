#include "platforms/LocalResourceUpdateTask.h"

#include "FileFixtures.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "platforms/Packwiz.h"

namespace {

ModPlatform::IndexedPack curseForgeProject(const QString& slug)
{
    ModPlatform::IndexedPack pack;
    pack.addonId = 392101;
    pack.provider = ModPlatform::ResourceProvider::FLAME;
    pack.name = QStringLiteral("Dynamic Sound Filters");
    pack.slug = slug;
    return pack;
}

ModPlatform::IndexedVersion curseForgeFile()
{
    ModPlatform::IndexedVersion version;
    version.addonId = 392101;
    version.fileId = 3820994;
    version.fileName = QStringLiteral("DynamicSoundFilters-1.3.0+1.19.jar");
    return version;
}

}  // namespace

class LocalResourceUpdateTaskTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void writesTheFileWithinStart()
    {
        QTemporaryDir dir;
        const QDir index(dir.filePath(".index"));
        LocalResourceUpdateTask task(index, curseForgeProject("dynamic-sound-filters"), curseForgeFile(), true);
        QVERIFY(index.exists());
        task.start();
        QVERIFY(task.wasSuccessful());

        const auto mod = Packwiz::V1::getIndexForMod(index, "dynamic-sound-filters");
        QVERIFY(mod.isValid());
        QCOMPARE(mod.downloadMode, QStringLiteral("metadata:curseforge"));
        QVERIFY(mod.updateLocked);
        QCOMPARE(mod.fileId, QVariant(3820994));
    }

    void projectWithoutSlugFails()
    {
        QTemporaryDir dir;
        LocalResourceUpdateTask task(QDir(dir.path()), curseForgeProject(QString()), curseForgeFile(), false);
        QTest::ignoreMessage(QtCriticalMsg, "Tried to update an invalid resource!");
        task.start();
        QVERIFY(task.isFinished());
        QCOMPARE(task.failReason(), QStringLiteral("Invalid metadata"));
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    void folderThatCannotBeMadeFailsAtStart()
    {
        QTemporaryDir dir;
        QVERIFY(TestSupport::writeFile(dir.filePath("file")));
        const QDir index(dir.filePath("file/.index"));
        LocalResourceUpdateTask task(index, curseForgeProject("x"), curseForgeFile(), false);
        task.start();
        QCOMPARE(task.failReason(), QStringLiteral("Unable to create index directory at %1!").arg(index.absolutePath()));
        QVERIFY(task.abort());
    }
};

QTEST_GUILESS_MAIN(LocalResourceUpdateTaskTest)
#include "LocalResourceUpdateTaskTest.moc"
