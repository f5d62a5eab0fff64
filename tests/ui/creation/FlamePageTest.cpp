// The CurseForge page of the new-instance dialog over a loopback CurseForge: its searches, a selected
// pack's files, details and description, what the dialog is offered, and files that cannot be offered.

#include "../archive/ArchiveFixtures.h"
#include "CatalogueFixtures.h"
#include "CataloguePage.h"
#include "Screenshot.h"
#include "instances/BaseInstance.h"
#include "instances/InstanceList.h"
#include "meta/Index.h"
#include "modpacks/FlameCreationTask.h"
#include "modpacks/InstanceImportTask.h"
#include "settings/SettingsObject.h"
#include "ui/creation/FlamePage.h"
#include "ui/dialogs/NewInstanceDialog.h"
#include "ui/download/ModFilterWidget.h"
#include "ui/download/ProjectDescriptionPage.h"
#include "ui/framework/PageContainer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace CatalogueFixtures;

// Works the CurseForge page through the real dialog, from the search to the task that OK hands
// over and, in the last test, to the finished instance. A test sets the replies first, then opens
// the dialog, because the page searches as soon as it is shown. It then waits for rows, selects
// one and waits for its versions before it looks at the OK button or extracts the task. m_ui keeps
// the server, the settings and the dialog together; init() prepares them for each test and
// cleanup() closes the dialog.
class FlamePageTest : public QObject {
    Q_OBJECT

    QString m_work;
    CataloguePage m_ui{QStringLiteral("flame")};

    TestHttpServer& server() { return m_ui.server(); }
    QList<TestHttpServer::Received> searches() { return server().received(QStringLiteral("/v1/mods/search")); }
    // An absolute address on the loopback server. Making one serves nothing; a test that downloads
    // the file has to set the reply itself.
    QString file(const QString& name) { return server().url(QStringLiteral("/files/") + name).toString(); }

    // Big CF Pack (two files, a wiki, a body) and Blocked Pack, whose only file has no address.
    void serveTwoPacks()
    {
        const QString logos = server().url(QStringLiteral("/logos/")).toString();
        const QJsonObject bigPack = flameMod(1000, QStringLiteral("Big CF Pack"), logos, {{"wikiUrl", "https://wiki.example.org/big/"}});
        const QJsonObject blocked = flameMod(1001, QStringLiteral("Blocked Pack"));
        server().serve(QStringLiteral("/v1/mods/search"), Reply::ok(data(QJsonArray{bigPack, blocked})));
        server().serve(QStringLiteral("/v1/mods/1000"), Reply::ok(data(bigPack)));
        server().serve(QStringLiteral("/v1/mods/1000/description"), Reply::ok(data(QStringLiteral("<p>The <i>whole</i> story</p>"))));
        server().serve(QStringLiteral("/v1/mods/1001"), Reply::ok(data(blocked)));
        server().serve(QStringLiteral("/v1/mods/1001/description"), Reply::ok(data(QString())));
        // The older file comes first in the reply, so a list that starts with 2.0 proves that the
        // page orders the files by date.
        serveFiles(1000, {flameFile(5001, 1000, "Big CF Pack 1.0", file("big-1.0.zip"), {"1.19.2", "Forge"}, 1, "2023-01-01T00:00:00Z"),
                          flameFile(5002, 1000, "Big CF Pack 2.0", file("big-2.0.zip"), {"1.20.1", "Forge"}, 2, "2024-01-01T00:00:00Z")});
        // The null in place of the address is what makes this file one that cannot be offered.
        serveFiles(1001, {flameFile(6001, 1001, "Blocked 1.0", QJsonValue::Null, {"1.20.1"}, 1, "2024-01-01T00:00:00Z")});
        // The colour is the mark by which logoShown() later recognises this logo.
        serveLogo(server(), QStringLiteral("/logos/logo-1000.png"), QColor(0xf1, 0x64, 0x36));
    }
    // Sets the reply for one pack's file list; a test may set the same path again afterwards to
    // replace it.
    void serveFiles(int id, const QJsonArray& files)
    {
        server().serve(QStringLiteral("/v1/mods/%1/files").arg(id), Reply::ok(data(files)));
    }

private Q_SLOTS:
    void initTestCase() { m_work = QDir::currentPath(); }

    void init()
    {
        QVERIFY(m_ui.prepare(m_work));
        // The page exists when a CurseForge key is set.
        m_ui.data().settings()->set(QStringLiteral("FlameKeyOverride"), QStringLiteral("test-key"));
        // Must follow the key and come before open(), since the dialog decides on its pages from
        // the capabilities when it is made.
        launcherApplication()->updateCapabilities();
    }

    void cleanup() { m_ui.close(); }

    void searchesWhenOpenedAndScrolled()
    {
        serveSearches(server(), 53);
        m_ui.open();
        // The opening search brings the first 25 of the 53 packs without any input.
        QVERIFY(m_ui.listed(25));
        QCOMPARE(searches().first().url.query(QUrl::FullyDecoded),
                 QStringLiteral("gameId=432&classId=4471&index=0&pageSize=25&searchFilter=&sortField=1&sortOrder=desc"));
        // The categories are a request of their own, which may arrive after the rows are there, so
        // the count is polled.
        QTRY_COMPARE(server().hits(QStringLiteral("/v1/categories")), 1);
        QCOMPARE(server().received(QStringLiteral("/v1/categories")).first().url.query(), QStringLiteral("gameId=432&classId=4471"));
        // Reaching the end of the list is enough to fetch the next page, which starts at index 25.
        m_ui.view()->scrollToBottom();
        QVERIFY(m_ui.listed(50));
        QCOMPARE(queryNumber(searches().at(1), QStringLiteral("index")), 25);
        QVERIFY(m_ui.child<QLabel>("label_2")->text().startsWith(QStringLiteral("Note: CurseForge allows creators to block access")));
    }

    void sortEntriesSearchAtOnce()
    {
        serveSearches(server(), 3);
        m_ui.open();
        QVERIFY(m_ui.listed(3));
        auto* sort = m_ui.child<QComboBox>("sortByBox");
        QStringList texts;
        for (int i = 0; i < sort->count(); ++i)
            texts.append(sort->itemText(i));
        QCOMPARE(texts, (QStringList{"Sort by Featured", "Sort by Popularity", "Sort by Last Updated", "Sort by Name", "Sort by Author",
                                     "Sort by Total Downloads"}));
        // Choosing an entry searches without a further click. Entry 1 sends sortField 2, and the
        // count of two is the opening search plus this one.
        sort->setCurrentIndex(1);
        QTRY_COMPARE(searches().size(), 2);
        QCOMPARE(queryNumber(searches().at(1), QStringLiteral("sortField")), 2);
    }

    // The files, newest first; the newest is offered with the pack's name, no version text, and its logo.
    void selectedPackOffersItsNewestFile()
    {
        serveTwoPacks();
        m_ui.open();
        QVERIFY(m_ui.listed(2));
        m_ui.select(0);
        QVERIFY(m_ui.versionsShown(2));
        // The files are asked for in one large page, not in steps like the search.
        QCOMPARE(server().received(QStringLiteral("/v1/mods/1000/files")).first().url.query(), QStringLiteral("pageSize=10000"));
        QTRY_COMPARE(server().hits(QStringLiteral("/v1/mods/1000/description")), 1);
        QCOMPARE(server().hits(QStringLiteral("/v1/mods/1000")), 1);
        // A version shows its file's name, the game version and the release type; the 2 given to
        // file 5002 reads as Beta.
        QCOMPARE(m_ui.versionTexts().first(), QStringLiteral("Big CF Pack 2.0 for 1.20.1 [Beta]"));
        // The logo has to be loaded before OK, because the task's icon key is checked further
        // down.
        QVERIFY(m_ui.logoShown(QColor(0xf1, 0x64, 0x36)));
        QVERIFY(m_ui.ok()->isEnabled());
        m_ui.dialog()->accept();
        std::unique_ptr<InstanceTask> task = m_ui.dialog()->extractTask();
        auto* import = dynamic_cast<InstanceImportTask*>(task.get());
        QVERIFY(import);
        QCOMPARE(import->sourceUrl(), QUrl(file("big-2.0.zip")));
        QVERIFY(import->isTrusted());
        // Both ids travel as text: the pack's 1000 and the newest file's 5002.
        QCOMPARE(import->extraInfo(), (QMap<QString, QString>{{"pack_id", "1000"}, {"pack_version_id", "5002"}}));
        // The name is the pack's own, not the file's "Big CF Pack 2.0".
        QCOMPARE(task->originalName(), QStringLiteral("Big CF Pack"));
        QCOMPARE(task->version(), QString());
        // The key is a curseforge_ prefix and the logo's file name without its suffix.
        QCOMPARE(task->iconKey(), QStringLiteral("curseforge_logo-1000"));

        // Again, from what was loaded: by plain name, without a request.
        m_ui.select(1);
        m_ui.select(0);
        // The entries are there within the selection, so they are compared without waiting, and
        // the file list has still been requested once.
        QCOMPARE(m_ui.versionTexts(), (QStringList{"Big CF Pack 2.0", "Big CF Pack 1.0"}));
        QCOMPARE(server().hits(QStringLiteral("/v1/mods/1000/files")), 1);
    }

    // A file the author keeps from other programs has no address: it is not listed and never offered.
    void blockedFileIsNeverOffered()
    {
        serveTwoPacks();
        m_ui.open();
        QVERIFY(m_ui.listed(2));
        // A pack that can be installed is chosen first, so the checks below show its offer being
        // withdrawn, not merely never made.
        m_ui.select(0);
        QVERIFY(m_ui.versionsShown(2));
        QVERIFY(m_ui.ok()->isEnabled());
        m_ui.select(1);
        // The placeholder is an entry of the version box itself, so the box is never empty here.
        QTRY_COMPARE(m_ui.versionTexts(), QStringList{"No version is available!"});
        QVERIFY(!m_ui.ok()->isEnabled());
        QVERIFY(!m_ui.dialog()->extractTask());
    }

    // Files the filter refuses leave only the placeholder, and nothing to install.
    void filteredOutFilesOfferNothing()
    {
        serveTwoPacks();
        m_ui.open();
        QVERIFY(m_ui.listed(2));
        // With this box checked neither of the pack's two files passes, as their release types are
        // 1 and 2.
        m_ui.child<QCheckBox>("alphaCb")->setChecked(true);
        QVERIFY(m_ui.listed(2));
        m_ui.select(0);
        QTRY_COMPARE(m_ui.versionTexts(), QStringList{"No version is available!"});
        QVERIFY(!m_ui.ok()->isEnabled());
    }

    // While the next pack's files are on their way OK installs nothing.
    void choiceIsWithdrawnUntilTheFilesArrive()
    {
        serveTwoPacks();
        // Replaces the reply set by serveTwoPacks(), so it has to come after it. This file has an
        // address and can be offered once it arrives, and the slow reply leaves time to look at
        // the state before that.
        server().serve(
            QStringLiteral("/v1/mods/1001/files"),
            Reply::slow(data(QJsonArray{flameFile(6001, 1001, "Open 1.0", file("open.zip"), {"1.20.1"}, 1, "2024-01-01T00:00:00Z")}), 64,
                        200));
        m_ui.open();
        QVERIFY(m_ui.listed(2));
        m_ui.select(0);
        QVERIFY(m_ui.versionsShown(2));
        m_ui.select(1);
        // Checked without waiting: the first pack's file must be gone from the dialog by the time
        // the selection returns, or OK would install the pack that is no longer selected.
        QVERIFY(!m_ui.ok()->isEnabled());
        QVERIFY(!m_ui.dialog()->extractTask());
        QVERIFY(m_ui.versionsShown(1));
        // With the files there the new pack's choice is offered on its own.
        QTRY_VERIFY(m_ui.ok()->isEnabled());
    }

    // A wiki alone gives one external link; the body, HTML as it came, follows a rule.
    void descriptionWithTheWiki()
    {
        serveTwoPacks();
        m_ui.open();
        QVERIFY(m_ui.listed(2));
        m_ui.select(0);
        auto* description = m_ui.child<ProjectDescriptionPage>("packDescription");
        // The body comes from a request of its own, so its text is waited for before the page is
        // read.
        QTRY_VERIFY(description->toPlainText().contains(QStringLiteral("The whole story")));
        const QString text = description->toPlainText();
        // The wiki address was served as ".../big/" and is shown without the slash at its end.
        QVERIFY2(text.contains(QStringLiteral("External links:\n- Wiki: https://wiki.example.org/big\n")), qPrintable(text));
        // A single list mark means that no line is written for the links the pack does not have.
        QCOMPARE(text.count(QStringLiteral("- ")), 1);
        QVERIFY(text.endsWith(QStringLiteral("About pack 1000")));
        QVERIFY(description->toHtml().contains(QStringLiteral("<hr")));
        // Each entry is the link's text and its target: the pack, its author and the wiki, in
        // reading order.
        QCOMPARE(anchorsOf(description->document()), (QStringList{"Big CF Pack -> https://www.curseforge.com/minecraft/modpacks/pack-1000",
                                                                  "crafter -> https://www.curseforge.com/members/crafter",
                                                                  "https://wiki.example.org/big -> https://wiki.example.org/big"}));
        QCOMPARE(markupOf(description->document()), QStringList{});
    }

    // OK on a chosen file: its archive is fetched and handed to the CurseForge pack import with the ids,
    // which makes the instance with the pack's name and logo.
    void chosenFileIsImported()
    {
        serveTwoPacks();
        const QString archive = m_ui.data().path(QStringLiteral("big-2.0.zip"));
        // A real archive with the smallest manifest that makes an instance: a game version, no
        // loader and no files, so no mod has to be downloaded.
        ArchiveFixtures::write(archive, {ArchiveFixtures::makeFile("manifest.json", R"({"manifestType": "minecraftModpack",
            "manifestVersion": 1, "name": "Big CF Pack", "version": "2.0", "author": "crafter",
            "minecraft": {"version": "1.20.1", "modLoaders": []}, "files": [], "overrides": "overrides"})")});
        // The same address that the file list gives for file 5002, so the import fetches this
        // archive.
        server().serve(QStringLiteral("/files/big-2.0.zip"), Reply::ok(TestSupport::readFile(archive)));
        m_ui.open();
        QVERIFY(m_ui.listed(2));
        m_ui.select(0);
        QVERIFY(m_ui.versionsShown(2));
        // Waited for because the finished instance must carry this logo's key.
        QVERIFY(m_ui.logoShown(QColor(0xf1, 0x64, 0x36)));
        m_ui.dialog()->accept();
        std::unique_ptr<InstanceTask> task = m_ui.dialog()->extractTask();
        auto* import = dynamic_cast<InstanceImportTask*>(task.get());
        QVERIFY(import);
        // The wrapper takes over the task. The plain pointer above stays usable below because run
        // keeps the import alive.
        const Task::Ptr run = launcherApplication()->instances()->wrapInstanceTask(std::move(task));
        // The spy is attached before start(), so even a run that ends at once is counted.
        QSignalSpy finished(run.get(), &Task::finished);
        run->start();
        // The signal says that the run ended, not how; success is asked for separately below, with
        // the reason in the message.
        QVERIFY(finished.wait(20000));
        QCOMPARE(server().hits(QStringLiteral("/files/big-2.0.zip")), 1);
        // The import makes this inner task from what it finds in the archive, so it is read after
        // the run. Its type shows that the manifest was recognised as a CurseForge pack.
        const auto* creation = dynamic_cast<const FlameCreationTask*>(import->creationTask());
        QVERIFY(creation);
        // The ids come from the dialog's choice by way of the import; the manifest does not
        // contain them.
        QCOMPARE(creation->managedPackId(), QStringLiteral("1000"));
        QCOMPARE(creation->managedPackVersionId(), QStringLiteral("5002"));
        QVERIFY(creation->isTrustedSource());
        QCOMPARE(creation->originalName(), QStringLiteral("Big CF Pack"));
        QVERIFY2(run->wasSuccessful(), qPrintable(run->failReason()));
        InstanceList* instances = launcherApplication()->instances();
        // Exactly one instance came of the run, so row 0 is the one just made.
        QCOMPARE(instances->rowCount(), 1);
        const BaseInstance* made = instances->getInstanceById(instances->index(0, 0).data(InstanceList::InstanceIDRole).toString());
        QVERIFY(made);
        QCOMPARE(made->name(), QStringLiteral("Big CF Pack"));
        QCOMPARE(made->iconKey(), QStringLiteral("curseforge_logo-1000"));
    }
};

int main(int argc, char** argv)
{
    // The page tests need the launcher's application for its settings and instance list, so it is
    // made before the test object and outlives it.
    Application app(argc, argv);
    TestSupport::useBuiltInIconTheme();
    FlamePageTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "FlamePageTest.moc"
