// A CurseForge pack archive imported as the new-instance dialog hands it over, with the launcher's own
// dialogs answering: a file the user supplies by dropping it is copied, or moved out of the downloads
// folder, and a skipped one reaches the staging task's warnings, which the main window shows.

#include "../modpacks/FlameFixtures.h"
#include "../ui/mainwindow/GridTestSupport.h"
#include "ArchiveFixtures.h"
#include "ModalAnswers.h"
#include "modpacks/InstanceImportTask.h"
#include "ui/dialogs/BlockedModsDialog.h"

#include <QTest>

using FlameFixtures::blocked;
using FlameFixtures::served;
using FlameFixtures::ServedFile;

namespace {

// The manifest gives only project and file ids. Names and contents are not in it, so the import
// has to get them from the service, which must have published the same files.
QByteArray manifestOf(const QList<ServedFile>& files)
{
    QJsonArray list;
    for (const ServedFile& file : files)
        list.append(QJsonObject{{"projectID", file.projectId}, {"fileID", file.fileId}, {"required", true}});
    return QJsonDocument(QJsonObject{{"manifestType", "minecraftModpack"},
                                     {"manifestVersion", 1},
                                     {"name", "Blocked Pack"},
                                     {"version", "1.0"},
                                     {"overrides", "overrides"},
                                     {"minecraft", QJsonObject{{"version", "1.20.1"}, {"modLoaders", QJsonArray()}}},
                                     {"files", list}})
        .toJson();
}

}  // namespace

// The members are shared by all test functions: the data directory, the network settings, the
// local service and the archives. importPack() ties them together, and each test differs only in
// its settings and in how it answers the dialog.
class FlamePackImportTest : public QObject {
    Q_OBJECT

    GridTests::AppData m_data;
    TestNetEnvironment m_network;
    FlameFixtures::Service m_service;
    ArchiveFixtures::ArchiveFolder m_archives;
    // One file of each kind, so a test can tell a missing file from an import that downloaded
    // nothing. The ids 10 and 100 turn up again in the download address of the warning.
    const QList<ServedFile> m_files{blocked(served(10, 100, "a.jar", "blocked bytes")), served(20, 200, "b.jar", "served bytes")};

    // The pack's archive through the list's staging, as the main window runs an import.
    Task::Ptr importPack()
    {
        m_service.publish(m_files);
        const QString archive = m_archives.archive(
            {ArchiveFixtures::makeFile("manifest.json", manifestOf(m_files)), ArchiveFixtures::makeFile("overrides/config/a.cfg", "x")});
        auto task = std::make_unique<InstanceImportTask>(QUrl::fromLocalFile(archive), false);
        task->setName(QStringLiteral("Blocked Pack"));
        task->setIconKey(QStringLiteral("default"));
        // Ownership of the import task passes to the staging task, which is the one to run and the
        // one that collects the warnings.
        Task::Ptr staging = m_data.list()->wrapInstanceTask(std::move(task));
        // Returns when the task has ended, whether it succeeded or not, so callers check
        // wasSuccessful() themselves.
        TestSupport::runToEnd(*staging);
        return staging;
    }
    QString instanceFile(const QString& relative) const { return m_data.path(QStringLiteral("instances/Blocked Pack/") + relative); }

private Q_SLOTS:
    void initTestCase()
    {
        // The service is started before its addresses are read, so the launcher's requests go to
        // it and not to the real one.
        QVERIFY(m_service.start());
        m_network.addresses = m_service.addresses();
        m_network.flameKey = QStringLiteral("test-key");
    }
    void init()
    {
        // QtTest calls this before each test function and each data row, so a setting changed by
        // one row is followed by a fresh prepare() before the next.
        QVERIFY(m_data.prepare());
        m_data.settings()->set(QStringLiteral("DownloadGameFilesDuringInstanceCreation"), false);
        m_data.settings()->set(QStringLiteral("FallbackMRBlockedMods"), false);
        // The downloads folder lies inside the test's data, so the user's own one plays no part.
        m_data.settings()->set(QStringLiteral("DownloadsDir"), m_data.path(QStringLiteral("Downloads")));
    }

    void aSkippedFileIsNamedInTheWarnings()
    {
        ModalAnswers answers({ModalAnswers::press(QStringLiteral("Skip"))});
        const Task::Ptr staging = importPack();
        // Skipping a file is not a failure: the task succeeds and the gap is told through its
        // warnings.
        QVERIFY2(staging->wasSuccessful(), qPrintable(staging->failReason()));
        QCOMPARE(answers.answered(), 1);
        // One line for each missing file, then a line with the total: a.jar is missing and b.jar
        // was downloaded, which gives 1 of 2.
        QCOMPARE(staging->warnings(),
                 (QStringList{"Missing file a.jar: download it from https://www.curseforge.com/minecraft/project-10/download/100 "
                              "and put it into minecraft/mods",
                              "1 of 2 pack files are missing from the instance."}));
        QCOMPARE(TestSupport::readFile(instanceFile("minecraft/mods/b.jar")), QByteArray("served bytes"));
        QVERIFY(!QFileInfo::exists(instanceFile("minecraft/mods/a.jar")));
    }

    void aDroppedFileIsPlacedInTheInstance_data()
    {
        QTest::addColumn<bool>("moveFromDownloads");
        QTest::newRow("copied") << false;
        QTest::newRow("moved out of the downloads folder") << true;
    }
    void aDroppedFileIsPlacedInTheInstance()
    {
        QFETCH(bool, moveFromDownloads);
        m_data.settings()->set(QStringLiteral("MoveModsFromDownloadsDir"), moveFromDownloads);
        // The name differs from the pack's "a.jar", as when a browser numbers a second download.
        // The bytes are those of the blocked file, and the file must still end up in the instance
        // as "a.jar".
        const QString download = m_data.path(QStringLiteral("Downloads/a (1).jar"));
        QVERIFY(TestSupport::writeFile(download, "blocked bytes"));
        // The handler only hands over the file and presses no button.
        ModalAnswers answers({[download](QWidget* widget) {
            if (auto* dialog = qobject_cast<BlockedModsDialog*>(widget))
                dialog->addFile(download);
        }});
        const Task::Ptr staging = importPack();
        QVERIFY2(staging->wasSuccessful(), qPrintable(staging->failReason()));
        QCOMPARE(staging->warnings(), QStringList());
        QCOMPARE(TestSupport::readFile(instanceFile("minecraft/mods/a.jar")), QByteArray("blocked bytes"));
        // Copying leaves the download where it was, moving takes it away. The file in the instance
        // has to be the same in both rows.
        QCOMPARE(QFileInfo::exists(download), !moveFromDownloads);
    }
};

// QTEST_MAIN would create a plain QApplication, while this test needs the launcher's own. It is
// created before the test object and therefore also outlives it.
int main(int argc, char** argv)
{
    Application app(argc, argv);
    FlamePackImportTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "FlamePackImportTest.moc"
