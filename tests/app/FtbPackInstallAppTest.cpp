// An FTB pack with one file CurseForge will not serve, installed through the main window as the new-instance
// dialog hands it over, with the launcher's own dialogs answering: the blocked-files dialog the install
// shows, and the "Warnings" box naming the file the user skipped. Both are grabbed for the reviewers.

#include "../modpacks/FlameFixtures.h"
#include "../modpacks/FtbFixtures.h"
#include "../ui/mainwindow/GridTestSupport.h"
#include "ModalAnswers.h"
#include "Screenshot.h"
#include "modpacks/ftb/PackInstallTask.h"
#include "ui/dialogs/BlockedModsDialog.h"
#include "ui/mainwindow/MainWindow.h"

#include <QMessageBox>
#include <QTest>

using FlameFixtures::blocked;
using FlameFixtures::served;

namespace {

// The build folder comes from the environment. Without the variable the path is relative to the
// working directory.
QString reviewFolder()
{
    return QDir(qEnvironmentVariable("QUOR_BINARY_DIR")).filePath(QStringLiteral("screenshots"));
}

}  // namespace

// Two local servers take part: m_ftb serves the pack's manifest and the file with a direct
// address, m_flame answers for the file known only by its CurseForge ids.
class FtbPackInstallAppTest : public QObject {
    Q_OBJECT

    GridTests::AppData m_data;
    TestNetEnvironment m_network;
    FlameFixtures::Service m_flame;
    TestHttpServer m_ftb;

private Q_SLOTS:
    void initTestCase()
    {
        // Both servers must run before their addresses are put into the network settings below.
        QVERIFY(m_flame.server().start(QStringLiteral("127.0.0.2")));
        QVERIFY(m_ftb.start());
        m_network.addresses = m_flame.addresses();
        // The launcher appends the pack and version to this base, so the path has to match the one
        // under which the test serves the manifest, "/v1/modpacks/public/modpack/42/100".
        m_network.addresses.ftbApiBaseUrl = m_ftb.url(QStringLiteral("/v1/modpacks/public")).toString();
        m_network.flameKey = QStringLiteral("key");
        // Without retries, a request that fails is reported at once and does not use up the time
        // the test waits.
        m_network.retryLimit = 0;
    }
    void init()
    {
        QVERIFY(m_data.prepare());
        m_data.settings()->set(QStringLiteral("DownloadGameFilesDuringInstanceCreation"), false);
        m_data.settings()->set(QStringLiteral("FallbackMRBlockedMods"), false);
    }

    void skippedBlockedFileIsNamedInTheWarnings()
    {
        // The ids must equal those in the "curseforge" object of the second manifest entry, since
        // they are the only link between the two.
        m_flame.publish({blocked(served(238222, 4712868, "jei-1.20.1-forge-15.2.0.27.jar", "jei"))});
        m_ftb.serve("/files/create.jar", TestHttpServer::Reply::ok("create"));
        const QString sha1Create = FlameFixtures::sha1Of("create");
        // The first file has an address of its own. The second has none, only a project and a file
        // id, so the install has to ask CurseForge, which reports it as blocked.
        const QJsonArray files{
            FtbFixtures::file(1, "mods/", "create.jar", sha1Create, {{"url", m_ftb.url("/files/create.jar").toString()}}),
            FtbFixtures::file(2, "mods/", "jei.jar", FlameFixtures::sha1Of("jei"),
                              {{"curseforge", QJsonObject{{"project", 238222}, {"file", 4712868}}}})};
        m_ftb.serve("/v1/modpacks/public/modpack/42/100",
                    TestHttpServer::Reply::ok(FtbFixtures::manifest(100, 42, QStringLiteral("1.0"),
                                                                    {FtbFixtures::target("game", "minecraft", "1.20.1")}, files)));

        // Pack 42 and version 100 are the last two parts of the manifest's path above, and "1.0"
        // is the version name the task is asked to install.
        const FTB::Modpack pack = FtbFixtures::pack(42, QStringLiteral("FTB Pack"), 100, QStringLiteral("1.0"));
        auto task = std::make_unique<FTB::PackInstallTask>(pack, QStringLiteral("1.0"), nullptr);
        task->setName(QStringLiteral("FTB Pack"));
        task->setIconKey(QStringLiteral("default"));

        MainWindow* window = launcherApplication()->showMainWindow(false);
        QVERIFY(window);
        QString dialogTitle;
        QString warnings;
        // One handler for each expected dialog, in the order they appear: the blocked files during
        // the install, then the warnings after it. Both take their picture before pressing a
        // button, as the press closes the dialog.
        ModalAnswers answers({[&dialogTitle](QWidget* widget) {
                                  auto* dialog = qobject_cast<BlockedModsDialog*>(widget);
                                  if (!dialog)
                                      return;
                                  dialogTitle = dialog->windowTitle();
                                  TestSupport::grabToPng(dialog, QStringLiteral("ftb-install-blocked-files"), dialog->size(),
                                                         reviewFolder());
                                  // press() only builds a handler, so it is called here with the
                                  // same widget.
                                  ModalAnswers::press(QStringLiteral("Skip"))(widget);
                              },
                              [&warnings](QWidget* widget) {
                                  if (auto* box = qobject_cast<QMessageBox*>(widget)) {
                                      TestSupport::grabToPng(box, QStringLiteral("ftb-install-warnings"), box->size(), reviewFolder());
                                      ModalAnswers::click(QMessageBox::Ok, &warnings)(widget);
                                  }
                              }});
        // The window takes over the task. The handlers are already in place, since the dialogs
        // come up while the install runs.
        window->instanceFromInstanceTask(std::move(task));
        // The install needs the event loop, which this wait keeps running, for at most 20 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(answers.answered(), 2, 20000);
        QCOMPARE(dialogTitle, QStringLiteral("Blocked files found"));
        // The warning uses the file name CurseForge gives, not the "jei.jar" of the FTB manifest,
        // so the user can find the file on the download page. One of the two files was skipped,
        // hence 1 of 2.
        QCOMPARE(warnings, QStringLiteral("Missing file jei-1.20.1-forge-15.2.0.27.jar: download it from "
                                          "https://www.curseforge.com/minecraft/project-238222/download/4712868 and put it into "
                                          ".minecraft/mods\n1 of 2 pack files are missing from the instance."));
        // The instance is waited for, not expected at once, because the list may learn of it only
        // after the box was closed.
        QTRY_VERIFY(m_data.list()->getInstanceById(QStringLiteral("FTB Pack")));
        QCOMPARE(TestSupport::readFile(m_data.path("instances/FTB Pack/.minecraft/mods/create.jar")), QByteArray("create"));
        window->close();
    }
};

int main(int argc, char** argv)
{
    Application app(argc, argv);
    // Needs the application object, and comes before any window is built so that the pictures use
    // the same icons everywhere.
    TestSupport::useBuiltInIconTheme();
    FtbPackInstallAppTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "FtbPackInstallAppTest.moc"
