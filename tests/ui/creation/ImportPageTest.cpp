// The import page of the new-instance dialog: local archives by their kind, download links, "curseforge"
// links resolved through the CurseForge API of a loopback server, the errors it shows and the file chooser.

#include "../mainwindow/GridTestSupport.h"
#include "ArchiveFixtures.h"
#include "GameMetadataFixture.h"
#include "Screenshot.h"
#include "TestHttpServer.h"
#include "TestNetEnvironment.h"
#include "meta/Index.h"
#include "modpacks/InstanceImportTask.h"
#include "net/HttpMetaCache.h"
#include "ui/creation/ImportPage.h"
#include "ui/dialogs/NewInstanceDialog.h"
#include "ui/framework/GuiUtil.h"
#include "ui/framework/PageContainer.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using Reply = TestHttpServer::Reply;

// Tests put a text into the page's field and look at what the dialog then makes of it: the
// suggested name, the Ok button and the task on offer. A "curseforge" link is looked up while the
// text is being set, so request, name and error box can be checked right after setText() without
// waiting. Server and environment serve the whole run, and the dialog is new for each test.
class ImportPageTest : public QObject {
    Q_OBJECT

    GridTests::AppData m_data;
    QString m_work;
    TestHttpServer m_server;
    TestNetEnvironment m_environment;
    // Declared last, so it is destroyed before the server and the environment that its pages use.
    std::unique_ptr<NewInstanceDialog> m_dialog;

    ImportPage* page() const { return m_dialog->findChild<ImportPage*>(); }
    QLineEdit* field() const { return page()->findChild<QLineEdit*>(QStringLiteral("modpackEdit")); }
    // The dialog may hold several button boxes, so this takes the first one that has an Ok button;
    // button() gives null for the others. Without any Ok button the answer is false.
    bool okEnabled() const
    {
        for (auto* buttons : m_dialog->findChildren<QDialogButtonBox*>()) {
            if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
                return ok->isEnabled();
        }
        return false;
    }
    QString name() const { return m_dialog->findChild<QLineEdit*>(QStringLiteral("instNameTextBox"))->text(); }
    // Gives the offered task to the caller, or null when there is none or it is of another kind.
    std::unique_ptr<InstanceImportTask> offered() const
    {
        std::unique_ptr<InstanceTask> task = m_dialog->extractTask();
        if (!dynamic_cast<InstanceImportTask*>(task.get()))
            return nullptr;
        // Ownership is released only after the type is known, so a task of another kind is still
        // deleted by "task" on the early return above.
        return std::unique_ptr<InstanceImportTask>(static_cast<InstanceImportTask*>(task.release()));
    }
    // The boxes the page shows, "<title>: <text>", marked when not plain text; closed afterwards.
    QStringList boxes() const
    {
        // Works only because the page's boxes do not block: setText() has returned while they are
        // still open.
        QStringList seen;
        for (QMessageBox* box : page()->findChildren<QMessageBox*>()) {
            if (!box->isVisible())
                continue;
            // The marks are added only when something is off, so a test that compares with the
            // bare "Error: ..." text also checks plain text format and the critical icon.
            seen.append(box->windowTitle() + QStringLiteral(": ") + box->text() +
                        (box->textFormat() == Qt::PlainText ? QString() : QStringLiteral(" (not plain)")) +
                        (box->icon() == QMessageBox::Critical ? QString() : QStringLiteral(" (not critical)")));
            // Closed boxes are skipped by the next call, so each call reports just what came up
            // since the last one.
            box->close();
        }
        return seen;
    }
    // Writes a real archive with a Modrinth index inside, whatever the ending of the given name.
    QString archive(const QString& name)
    {
        const QString path = m_data.path(QStringLiteral("Downloads/") + name);
        QDir().mkpath(QFileInfo(path).path());
        ArchiveFixtures::write(path, {ArchiveFixtures::makeFile("modrinth.index.json", "{}")});
        return path;
    }
    // What reached the CurseForge API; the custom page asks the same server for metadata.
    QList<TestHttpServer::Received> apiRequests() const
    {
        // Filters a copy, so the server's own log stays whole.
        QList<TestHttpServer::Received> sent = m_server.received();
        sent.removeIf([](const TestHttpServer::Received& request) { return !request.url.path().startsWith(QLatin1String("/v1/")); });
        return sent;
    }
    // Wraps the file's JSON in the "data" object of the API. The raw string ends after the colon
    // and blank, so the argument has to be a complete JSON value.
    void serveFile(const QByteArray& data) { m_server.serve(QStringLiteral("/v1/mods/1/files/2"), Reply::ok(R"({"data": )" + data + "}")); }

private Q_SLOTS:
    void initTestCase()
    {
        m_work = QDir::currentPath();
        QVERIFY(m_server.start());
        GameMetadataFixture::serve(m_server);
        // One environment for the whole run: the metadata the pages load may still be on its way when a test ends.
        m_environment.flameKey = QStringLiteral("secret-key");
        m_environment.addresses.flameApiBaseUrl = m_server.url(QStringLiteral("/v1")).toString();
        m_environment.addresses.modrinthApiUrl = m_server.url(QStringLiteral("/v2")).toString();
        m_environment.addressOverrides.insert(QStringLiteral("MetaURLOverride"), m_server.url(QStringLiteral("/meta/")).toString());
    }

    void init()
    {
        QVERIFY(m_data.prepare(m_work));
        m_environment.cache = launcherApplication()->metacache();
        m_dialog = std::make_unique<NewInstanceDialog>(QString());
        m_dialog->show();
        // The custom page's game versions arrive before anything else is asked.
        QTRY_VERIFY(launcherApplication()->metadataIndex()->get(QStringLiteral("net.minecraft"))->isLoaded());
        m_dialog->findChild<PageContainer*>()->selectPage(QStringLiteral("import"));
        // Comes after loading and page selection, so the log holds only what the test itself
        // causes.
        m_server.clearReceived();
    }

    void cleanup()
    {
        m_dialog.reset();
        // The hook of the browse test refers to local variables of that test, so it must not stay
        // in place once the test is over.
        GuiUtil::setFileChooserHook({});
    }

    void localArchivesAreNamedAfterTheirFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("name");
        QTest::newRow("Modrinth pack") << "pack.mrpack"
                                       << "pack";
        // Only the last ending is cut off, so the dot inside the name stays.
        QTest::newRow("zip with dots") << "my.pack.zip"
                                       << "my.pack";
    }

    void localArchivesAreNamedAfterTheirFile()
    {
        QFETCH(QString, file);
        QFETCH(QString, name);
        const QString path = archive(file);
        // Set before the text, because the task is made when the text changes and takes this
        // information with it.
        page()->setExtraInfo({{QStringLiteral("pack_id"), QStringLiteral("p")}});
        field()->setText(path);
        // The fetched column "name" hides the method, hence the explicit "this".
        QCOMPARE(this->name(), name);
        QVERIFY(okEnabled());
        const auto task = offered();
        QVERIFY(task);
        QCOMPARE(task->sourceUrl(), QUrl::fromLocalFile(path));
        QVERIFY(!task->isTrusted());
        QCOMPARE(task->extraInfo(), (QMap<QString, QString>{{"pack_id", "p"}}));
    }

    void otherTextKeepsOrDropsTheOffer()
    {
        field()->setText(archive(QStringLiteral("pack.mrpack")));
        const QString notes = m_data.path(QStringLiteral("Downloads/x.txt"));
        QVERIFY(TestSupport::writeFile(notes, "notes"));
        // An existing file of another kind changes nothing.
        field()->setText(notes);
        QCOMPARE(name(), QStringLiteral("pack"));
        QVERIFY(okEnabled());
        // Neither a file nor a link, so the earlier offer is withdrawn and not kept as it was for
        // the text file.
        field()->setText(QStringLiteral("no such"));
        QVERIFY(!okEnabled());
        QVERIFY(!offered());
    }

    void clientLinkPointsAtTheFile()
    {
        // For a link with a "client" query the page drops the query and adds "/file" to the path:
        // "/packs/d?client=y" becomes "/packs/d/file". The last part then gives the name.
        field()->setText(m_server.url(QStringLiteral("/packs/d?client=y")).toString());
        const auto task = offered();
        QVERIFY(task);
        QCOMPARE(task->sourceUrl(), m_server.url(QStringLiteral("/packs/d/file")));
        QCOMPARE(task->originalName(), QStringLiteral("file"));
        // Only the task downloads, once it runs.
        QCOMPARE(m_server.hits(QStringLiteral("/packs/d/file")) + m_server.hits(QStringLiteral("/packs/d")), 0);
    }

    void curseForgeLinkIsResolvedThroughTheApi()
    {
        const QString download = m_server.url(QStringLiteral("/files/pack-1.0.zip")).toString();
        serveFile(R"({"fileName": "pack-1.0.zip", "downloadUrl": ")" + download.toUtf8() + R"(", "displayName": "Pack 1.0"})");
        // Stored information that the link has to override: "pack_id" becomes the 1 of the link,
        // not "stored".
        page()->setExtraInfo({{QStringLiteral("pack_id"), QStringLiteral("stored")}});
        field()->setText(QStringLiteral("curseforge://install?addonId=1&fileId=2"));
        // Read at once, which holds the page to finishing the lookup before setText() returns.
        const auto sent = apiRequests();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().method, QByteArray("GET"));
        QCOMPARE(sent.first().url.path(), QStringLiteral("/v1/mods/1/files/2"));
        QCOMPARE(sent.first().header("x-api-key"), QByteArray("secret-key"));
        // The display name comes before the file name, which would have given "pack-1.0".
        QCOMPARE(name(), QStringLiteral("Pack 1.0"));
        const auto task = offered();
        QVERIFY(task);
        QCOMPARE(task->sourceUrl(), QUrl(download));
        // "addonId" of the link becomes "pack_id" and "fileId" becomes "pack_version_id".
        QCOMPARE(task->extraInfo(), (QMap<QString, QString>{{"pack_id", "1"}, {"pack_version_id", "2"}}));
        QVERIFY(boxes().isEmpty());
    }

    void curseForgeFileWithoutDisplayNameIsNamedAfterTheDownload()
    {
        // The two names differ on purpose: the suggestion comes from the download address, with
        // "%20" decoded and the ending removed, and not from "fileName".
        serveFile("{\"fileName\": \"pack.zip\", \"downloadUrl\": \"http://127.0.0.1:9/files/Pack%20Two.zip\"}");
        field()->setText(QStringLiteral("curseforge://install?addonId=1&fileId=2"));
        QCOMPARE(name(), QStringLiteral("Pack Two"));
    }

    void curseForgeFilesThatCannotBeImported_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("shown");
        // The markup in the file name has to be shown as typed, so the message needs a box in
        // plain text format.
        QTest::newRow("blocked") << QByteArray(R"({"fileName": "<b>Pack</b>.zip", "downloadUrl": null})")
                                 << "Error: The modpack <b>Pack</b>.zip is blocked for third-parties! Please download it manually.";
        // There is a download address here, but it does not end like a pack.
        QTest::newRow("not a pack") << QByteArray("{\"fileName\": \"a.jar\", \"downloadUrl\": \"http://127.0.0.1:9/a.jar\"}")
                                    << "Error: This url isn't a valid modpack !";
        // An address on the local disk is treated as if the API had given none, with the same
        // message as a null address.
        QTest::newRow("file on this computer") << QByteArray("{\"fileName\": \"p.zip\", \"downloadUrl\": \"file:///etc/p.zip\"}")
                                               << "Error: The modpack p.zip is blocked for third-parties! Please download it manually.";
    }

    void curseForgeFilesThatCannotBeImported()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, shown);
        serveFile(file);
        field()->setText(QStringLiteral("curseforge://install?addonId=1&fileId=2"));
        QCOMPARE(boxes(), QStringList{shown});
        QVERIFY(!offered());
        // Without an offer the dialog cannot be accepted.
        QVERIFY(!okEnabled());
    }

    void curseForgeAnswersThatFail()
    {
        m_server.serve(QStringLiteral("/v1/mods/1/files/2"), Reply::ok("not json"));
        field()->setText(QStringLiteral("curseforge://install?addonId=1&fileId=2"));
        const QStringList shown = boxes();
        QCOMPARE(shown.size(), 1);
        // Only the start is compared, since the rest of the message comes from the JSON parser.
        QVERIFY2(shown.first().startsWith(QStringLiteral("Error: Document: Error parsing JSON")), qPrintable(shown.first()));

        // No route is registered for these ids, so here the request fails and not the reading of
        // the answer.
        field()->setText(QStringLiteral("curseforge://install?addonId=5&fileId=6"));
        // Exactly one, because the box of the first failure was closed by the call above.
        QCOMPARE(boxes().size(), 1);
        QVERIFY(!offered());
    }

    void curseForgeLinkWithoutFileSendsNothing()
    {
        // Here "fileId" is absent, below it is present but empty. Neither may send a request or
        // show an error while the user is still typing.
        field()->setText(QStringLiteral("curseforge://install?addonId=1"));
        // As a link being typed reads on its way.
        field()->setText(QStringLiteral("curseforge://install?addonId=1&fileId="));
        QVERIFY(apiRequests().isEmpty());
        QVERIFY(boxes().isEmpty());
        QVERIFY(!offered());
    }

    void curseForgeIdsStayOnePathSegment()
    {
        // Without encoding, the dots would climb two levels and the request would go to
        // "/v1/x/files/2".
        field()->setText(QStringLiteral("curseforge://install?addonId=1/../../x&fileId=2"));
        const auto sent = apiRequests();
        QCOMPARE(sent.size(), 1);
        // Compared fully encoded, since a decoded path would not tell "%2F" from a real slash.
        QCOMPARE(sent.first().url.path(QUrl::FullyEncoded), QStringLiteral("/v1/mods/1%2F..%2F..%2Fx/files/2"));
        // Called only to close the error box that this unanswered lookup leaves behind.
        boxes();
    }

    void browsingPutsTheChosenFileIntoTheField()
    {
        const QString pack = archive(QStringLiteral("chosen.zip"));
        GuiUtil::FileChooserRequest asked;
        // Takes the place of the real file dialog: it keeps the request for the checks below and
        // answers with the archive and its folder.
        GuiUtil::setFileChooserHook([&](const GuiUtil::FileChooserRequest& request) {
            asked = request;
            return GuiUtil::FileChooserAnswer{{pack}, QFileInfo(pack).path()};
        });
        page()->findChild<QPushButton*>(QStringLiteral("modpackBtn"))->click();
        QCOMPARE(asked.caption, QStringLiteral("Choose modpack"));
        QCOMPARE(asked.mode, GuiUtil::FileChooserRequest::Mode::OneFile);
        QVERIFY2(asked.filter.startsWith(QStringLiteral("Supported files (")), qPrintable(asked.filter));
        QVERIFY(asked.filter.contains(QStringLiteral("*.zip")));
        // The last filter limits the choice to Modrinth packs, whereas the first covers all
        // supported endings.
        QVERIFY(asked.filter.endsWith(QStringLiteral(";;Modrinth pack (*.mrpack)")));
        QCOMPARE(field()->text(), pack);
        // Filling the field by browsing suggests a name just as typing the path does.
        QCOMPARE(name(), QStringLiteral("chosen"));
    }
};

// Creates the launcher's Application first, because the tests and the dialog reach settings, cache
// and metadata through it.
int main(int argc, char** argv)
{
    Application app(argc, argv);
    TestSupport::useBuiltInIconTheme();
    ImportPageTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "ImportPageTest.moc"
