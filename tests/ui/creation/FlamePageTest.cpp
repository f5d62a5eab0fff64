// The CurseForge page of the new-instance dialog over a loopback CurseForge: its searches, a selected
// pack's files, details and description, what the dialog is offered, and files that cannot be offered.

#include "../archive/ArchiveFixtures.h"
#include "../mainwindow/GridTestSupport.h"
#include "CatalogueFixtures.h"
#include "GameMetadataFixture.h"
#include "Screenshot.h"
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

class FlamePageTest : public QObject {
    Q_OBJECT

    GridTests::AppData m_data;
    QString m_work;
    Services m_services;
    std::unique_ptr<NewInstanceDialog> m_dialog;

    TestHttpServer& server() { return m_services.server(); }
    QList<TestHttpServer::Received> searches() const { return m_services.received(QStringLiteral("/v1/mods/search")); }
    FlamePage* page() const { return m_dialog->findChild<FlamePage*>(); }
    template <typename T>
    T* child(const char* name) const
    {
        return page()->findChild<T*>(QLatin1String(name));
    }
    QListView* view() const { return child<QListView>("packView"); }
    QComboBox* versions() const { return child<QComboBox>("versionSelectionBox"); }
    QPushButton* ok() const { return m_dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok); }
    QStringList versionTexts() const
    {
        QStringList texts;
        for (int i = 0; i < versions()->count(); ++i)
            texts.append(versions()->itemText(i));
        return texts;
    }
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
        serveFiles(1000, {flameFile(5001, 1000, "Big CF Pack 1.0", file("big-1.0.zip"), {"1.19.2", "Forge"}, 1, "2023-01-01T00:00:00Z"),
                          flameFile(5002, 1000, "Big CF Pack 2.0", file("big-2.0.zip"), {"1.20.1", "Forge"}, 2, "2024-01-01T00:00:00Z")});
        serveFiles(1001, {flameFile(6001, 1001, "Blocked 1.0", QJsonValue::Null, {"1.20.1"}, 1, "2024-01-01T00:00:00Z")});
        serveLogo(server(), QStringLiteral("/logos/logo-1000.png"), QColor(0xf1, 0x64, 0x36));
    }
    void serveFiles(int id, const QJsonArray& files)
    {
        server().serve(QStringLiteral("/v1/mods/%1/files").arg(id), Reply::ok(data(files)));
    }
    void open()
    {
        m_dialog = std::make_unique<NewInstanceDialog>(QString());
        m_dialog->resize(900, 640);
        m_dialog->show();
        m_dialog->findChild<PageContainer*>()->selectPage(QStringLiteral("flame"));
    }
    bool listed(int rows) const
    {
        return QTest::qWaitFor([this, rows] { return view()->model()->rowCount() == rows; }, 10000);
    }
    void select(int row) const { view()->setCurrentIndex(view()->model()->index(row, 0)); }
    // The icon button shows the pack's logo, a square of that colour.
    bool logoShown(const QColor& colour) const
    {
        auto* button = m_dialog->findChild<QToolButton*>(QStringLiteral("iconButton"));
        return QTest::qWaitFor([button, colour] { return button->icon().pixmap(32, 32).toImage().pixelColor(16, 16) == colour; }, 10000);
    }
    bool versionsShown(int count) const
    {
        return QTest::qWaitFor([this, count] { return versions()->count() == count; }, 10000);
    }

private Q_SLOTS:
    void initTestCase() { m_work = QDir::currentPath(); }

    void init()
    {
        QVERIFY(m_data.prepare(m_work));
        QVERIFY(m_services.reset(launcherApplication()->metacache()));
        // The page exists when a CurseForge key is set.
        m_data.settings()->set(QStringLiteral("FlameKeyOverride"), QStringLiteral("test-key"));
        launcherApplication()->updateCapabilities();
        GameMetadataFixture::serve(server());
        serveCategories(server());
        m_services.environment.addressOverrides.insert(QStringLiteral("MetaURLOverride"),
                                                       server().url(QStringLiteral("/meta/")).toString());
        const Meta::VersionList::Ptr games = launcherApplication()->metadataIndex()->get(QStringLiteral("net.minecraft"));
        if (!games->isLoaded()) {
            const Task::Ptr load = games->getLoadTask(false);
            QSignalSpy finished(load.get(), &Task::finished);
            load->start();
            QVERIFY(finished.wait(10000));
        }
    }

    void cleanup() { m_dialog.reset(); }

    void searchesWhenOpenedAndScrolled()
    {
        serveSearches(server(), 53);
        open();
        QVERIFY(listed(25));
        QCOMPARE(searches().first().url.query(QUrl::FullyDecoded),
                 QStringLiteral("gameId=432&classId=4471&index=0&pageSize=25&searchFilter=&sortField=1&sortOrder=desc"));
        QTRY_COMPARE(server().hits(QStringLiteral("/v1/categories")), 1);
        QCOMPARE(server().received(QStringLiteral("/v1/categories")).first().url.query(), QStringLiteral("gameId=432&classId=4471"));
        view()->scrollToBottom();
        QVERIFY(listed(50));
        QCOMPARE(queryNumber(searches().at(1), QStringLiteral("index")), 25);
        QVERIFY(child<QLabel>("label_2")->text().startsWith(QStringLiteral("Note: CurseForge allows creators to block access")));
    }

    void sortEntriesSearchAtOnce()
    {
        serveSearches(server(), 3);
        open();
        QVERIFY(listed(3));
        auto* sort = child<QComboBox>("sortByBox");
        QStringList texts;
        for (int i = 0; i < sort->count(); ++i)
            texts.append(sort->itemText(i));
        QCOMPARE(texts, (QStringList{"Sort by Featured", "Sort by Popularity", "Sort by Last Updated", "Sort by Name", "Sort by Author",
                                     "Sort by Total Downloads"}));
        sort->setCurrentIndex(1);
        QTRY_COMPARE(searches().size(), 2);
        QCOMPARE(queryNumber(searches().at(1), QStringLiteral("sortField")), 2);
    }

    // The files, newest first; the newest is offered with the pack's name, no version text, and its logo.
    void selectedPackOffersItsNewestFile()
    {
        serveTwoPacks();
        open();
        QVERIFY(listed(2));
        select(0);
        QVERIFY(versionsShown(2));
        QCOMPARE(server().received(QStringLiteral("/v1/mods/1000/files")).first().url.query(), QStringLiteral("pageSize=10000"));
        QTRY_COMPARE(server().hits(QStringLiteral("/v1/mods/1000/description")), 1);
        QCOMPARE(server().hits(QStringLiteral("/v1/mods/1000")), 1);
        QCOMPARE(versionTexts().first(), QStringLiteral("Big CF Pack 2.0 for 1.20.1 —  [Beta]"));
        QVERIFY(versionTexts().first().startsWith(QStringLiteral("Big CF Pack 2.0 for 1.20.1")));
        QVERIFY(logoShown(QColor(0xf1, 0x64, 0x36)));
        QVERIFY(ok()->isEnabled());
        m_dialog->accept();
        std::unique_ptr<InstanceTask> task = m_dialog->extractTask();
        auto* import = dynamic_cast<InstanceImportTask*>(task.get());
        QVERIFY(import);
        QCOMPARE(import->sourceUrl(), QUrl(file("big-2.0.zip")));
        QVERIFY(import->isTrusted());
        QCOMPARE(import->extraInfo(), (QMap<QString, QString>{{"pack_id", "1000"}, {"pack_version_id", "5002"}}));
        QCOMPARE(task->originalName(), QStringLiteral("Big CF Pack"));
        QCOMPARE(task->version(), QString());
        QCOMPARE(task->iconKey(), QStringLiteral("curseforge_logo-1000"));

        // Again, from what was loaded: by plain name, without a request.
        select(1);
        select(0);
        QCOMPARE(versionTexts(), (QStringList{"Big CF Pack 2.0", "Big CF Pack 1.0"}));
        QCOMPARE(server().hits(QStringLiteral("/v1/mods/1000/files")), 1);
    }

    // A file the author keeps from other programs has no address: it is not listed and never offered.
    void blockedFileIsNeverOffered()
    {
        serveTwoPacks();
        open();
        QVERIFY(listed(2));
        select(0);
        QVERIFY(versionsShown(2));
        QVERIFY(ok()->isEnabled());
        select(1);
        QTRY_COMPARE(versionTexts(), QStringList{"No version is available!"});
        QVERIFY(!ok()->isEnabled());
        QVERIFY(!m_dialog->extractTask());
    }

    // Files the filter refuses leave only the placeholder, and nothing to install.
    void filteredOutFilesOfferNothing()
    {
        serveTwoPacks();
        open();
        QVERIFY(listed(2));
        child<QCheckBox>("alphaCb")->setChecked(true);
        QVERIFY(listed(2));
        select(0);
        QTRY_COMPARE(versionTexts(), QStringList{"No version is available!"});
        QVERIFY(!ok()->isEnabled());
    }

    // While the next pack's files are on their way OK installs nothing.
    void choiceIsWithdrawnUntilTheFilesArrive()
    {
        serveTwoPacks();
        server().serve(
            QStringLiteral("/v1/mods/1001/files"),
            Reply::slow(data(QJsonArray{flameFile(6001, 1001, "Open 1.0", file("open.zip"), {"1.20.1"}, 1, "2024-01-01T00:00:00Z")}), 64,
                        200));
        open();
        QVERIFY(listed(2));
        select(0);
        QVERIFY(versionsShown(2));
        select(1);
        QVERIFY(!ok()->isEnabled());
        QVERIFY(!m_dialog->extractTask());
        QVERIFY(versionsShown(1));
        QTRY_VERIFY(ok()->isEnabled());
    }

    // A wiki alone gives one external link; the body, HTML as it came, follows a rule.
    void descriptionWithTheWiki()
    {
        serveTwoPacks();
        open();
        QVERIFY(listed(2));
        select(0);
        auto* description = child<ProjectDescriptionPage>("packDescription");
        QTRY_VERIFY(description->toPlainText().contains(QStringLiteral("The whole story")));
        const QString text = description->toPlainText();
        QVERIFY2(text.contains(QStringLiteral("External links:\n- Wiki: https://wiki.example.org/big\n")), qPrintable(text));
        QCOMPARE(text.count(QStringLiteral("- ")), 1);
        QVERIFY(text.endsWith(QStringLiteral("About pack 1000")));
        QVERIFY(description->toHtml().contains(QStringLiteral("<hr")));
        QCOMPARE(anchorsOf(description->document()), (QStringList{"Big CF Pack -> https://www.curseforge.com/minecraft/modpacks/pack-1000",
                                                                  "crafter -> https://www.curseforge.com/members/crafter",
                                                                  "https://wiki.example.org/big -> https://wiki.example.org/big"}));
        QCOMPARE(markupOf(description->document()), QStringList{});
    }

    // OK on a chosen file: its archive is fetched and handed to the CurseForge pack import with the ids.
    void chosenFileIsImported()
    {
        serveTwoPacks();
        const QString archive = m_data.path(QStringLiteral("big-2.0.zip"));
        ArchiveFixtures::write(archive, {ArchiveFixtures::makeFile("manifest.json", R"({"manifestType": "minecraftModpack"})")});
        server().serve(QStringLiteral("/files/big-2.0.zip"), Reply::ok(TestSupport::readFile(archive)));
        open();
        QVERIFY(listed(2));
        select(0);
        QVERIFY(versionsShown(2));
        m_dialog->accept();
        std::unique_ptr<InstanceTask> task = m_dialog->extractTask();
        auto* import = dynamic_cast<InstanceImportTask*>(task.get());
        QVERIFY(import);
        const Task::Ptr run = launcherApplication()->instances()->wrapInstanceTask(std::move(task));
        QSignalSpy finished(run.get(), &Task::finished);
        run->start();
        QVERIFY(finished.wait(20000));
        QCOMPARE(server().hits(QStringLiteral("/files/big-2.0.zip")), 1);
        const auto* creation = dynamic_cast<const FlameCreationTask*>(import->creationTask());
        QVERIFY(creation);
        QCOMPARE(creation->managedPackId(), QStringLiteral("1000"));
        QCOMPARE(creation->managedPackVersionId(), QStringLiteral("5002"));
        QVERIFY(creation->isTrustedSource());
        QCOMPARE(creation->originalName(), QStringLiteral("Big CF Pack"));
    }
};

int main(int argc, char** argv)
{
    Application app(argc, argv);
    TestSupport::useBuiltInIconTheme();
    FlamePageTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "FlamePageTest.moc"
