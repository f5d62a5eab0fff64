// The FTB App import page of the new-instance dialog over a fake FTB application: its settings file under
// the test's home folder and an instance folder with instances, a hidden one, a plain file and a folder
// that is no instance; what it lists, the order, the icon it suggests, the browse button and the import
// stand-in's honest failure.

#include "../mainwindow/GridTestSupport.h"
#include "CreationPageChecks.h"
#include "GameMetadataFixture.h"
#include "ImageFixtures.h"
#include "ModalAnswers.h"
#include "Screenshot.h"
#include "TaskFixtures.h"
#include "TestHttpServer.h"
#include "TestNetEnvironment.h"
#include "instances/InstanceList.h"
#include "meta/Index.h"
#include "modpacks/ftb/AppPackInstallTask.h"
#include "settings/SettingsObject.h"
#include "ui/creation/ImportFtbFilterModel.h"
#include "ui/creation/ImportFtbPage.h"
#include "ui/dialogs/NewInstanceDialog.h"
#include "ui/framework/PageContainer.h"

#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

namespace {

// Creates the folders above the file first, so fixtures can name deep paths directly. An existing
// file is overwritten, and the file is closed when the function returns.
void write(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// The "instance.json" written here is what makes a folder count as an instance. Id, name and game
// version differ between fixtures, and the remaining values are the same for all.
void makeInstance(const QString& folder, int id, const QString& name, const QString& gameVersion)
{
    const QJsonObject instance{{"uuid", QStringLiteral("uuid-%1").arg(id)},
                               {"id", id},
                               {"versionId", 1},
                               {"name", name},
                               {"version", "1.0"},
                               {"mcVersion", gameVersion},
                               {"totalPlayTime", 0},
                               {"modLoader", "forge-1"}};
    write(folder + QStringLiteral("/instance.json"), QJsonDocument(instance).toJson());
}

}  // namespace

// The fake FTB application is written once into a temporary home folder and shared by all tests.
// Each test first stores the folder setting it needs, then calls makeDialog() and open(), and
// reads the rows from the view. The list is expected to be complete as soon as open() returns, so
// no test waits for it.
class ImportFtbPageTest : public QObject {
    Q_OBJECT

    GridTests::AppData m_data;
    QString m_work;
    // Serves as the home folder for the whole run and is deleted together with this object.
    QTemporaryDir m_home;
    // Shared by all tests, so a test that adds an instance here has to take it away again.
    QString m_instances;
    TestHttpServer m_server;
    TestNetEnvironment m_environment;
    std::unique_ptr<NewInstanceDialog> m_dialog;

    // Looked up on each call, and valid only after makeDialog().
    FTBImportAPP::ImportFTBPage* page() const { return m_dialog->findChild<FTBImportAPP::ImportFTBPage*>(); }
    QTreeView* list() const { return page()->findChild<QTreeView*>(QStringLiteral("modpackList")); }

    // The displayed order, after search and sorting.
    QStringList rows() const { return CreationPageChecks::displayedRows(list()->model()); }
    void choose(const QString& name)
    {
        const int row = rows().indexOf(name);
        QVERIFY2(row >= 0, qPrintable(name));
        // The row comes from the displayed list, so the index has to be made from the same model.
        list()->setCurrentIndex(list()->model()->index(row, 0));
    }
    void open() { m_dialog->findChild<PageContainer*>()->selectPage(QStringLiteral("import_ftb")); }
    // Not part of init(), because the tests store the folder setting before the dialog is built.
    void makeDialog()
    {
        m_dialog = std::make_unique<NewInstanceDialog>(QString());
        m_dialog->resize(900, 600);
        m_dialog->show();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_work = QDir::currentPath();
        QVERIFY(m_home.isValid());
        // Changes the environment of this process, so the search for the FTB application ends in
        // the temporary folder and not in the home of whoever runs the tests.
        qputenv("HOME", m_home.path().toUtf8());
        m_instances = m_home.filePath(QStringLiteral("FTB/instances"));
        // The page reads "instanceLocation" from this file to find the default instance folder.
        write(m_home.filePath(QStringLiteral(".ftba/storage/settings.json")),
              QJsonDocument(QJsonObject{{"instanceLocation", m_instances}}).toJson());
        // The three instances are made in neither name order nor order of game version, so both
        // orders tested below have to come from sorting.
        makeInstance(m_instances + QStringLiteral("/alpha"), 7, QStringLiteral("Alpha"), QStringLiteral("1.12.2"));
        makeInstance(m_instances + QStringLiteral("/mine"), 42, QStringLiteral("My Pack"), QStringLiteral("1.20.1"));
        // Gives this instance an image of its own; "alpha" has none.
        write(m_instances + QStringLiteral("/mine/folder.jpg"), TestSupport::solidImage(QSize(64, 64), Qt::darkCyan, "jpg"));
        // A folder whose name begins with a dot is listed too.
        makeInstance(m_instances + QStringLiteral("/.hidden"), 8, QStringLiteral("Hidden"), QStringLiteral("1.16.5"));
        // This plain file and the empty folder below have no "instance.json" and must not appear.
        write(m_instances + QStringLiteral("/notes.txt"), "not an instance");
        QDir().mkpath(m_instances + QStringLiteral("/empty"));

        QVERIFY(m_server.start());
        GameMetadataFixture::serve(m_server);
        m_environment.addressOverrides.insert(QStringLiteral("MetaURLOverride"), m_server.url(QStringLiteral("/meta/")).toString());
    }

    // The cache is taken after the application data has been prepared, and the dialog is left to
    // the test.
    void init()
    {
        QVERIFY(m_data.prepare(m_work));
        m_environment.cache = launcherApplication()->metacache();
    }

    void cleanup() { m_dialog.reset(); }

    // In the second row the stored setting names the same folder as the application's own settings
    // file, and each instance still has to appear once.
    void listsEachInstanceOnceNewestGameFirst_data()
    {
        QTest::addColumn<bool>("chosenIsDefault");
        QTest::newRow("default folder") << false;
        QTest::newRow("chosen folder is the default") << true;
    }

    void listsEachInstanceOnceNewestGameFirst()
    {
        QFETCH(bool, chosenIsDefault);
        launcherApplication()->settings()->set(QStringLiteral("FTBAppInstancesPath"), chosenIsDefault ? m_instances : QString());
        makeDialog();
        open();
        // By game version, newest first: 1.20.1, 1.16.5, 1.12.2.
        QCOMPARE(rows(), (QStringList{"My Pack", "Hidden", "Alpha"}));
        QCOMPARE(list()->model()->index(0, 0).data(Qt::ToolTipRole).toString(), QStringLiteral("Minecraft 1.20.1"));
        QCOMPARE(list()->model()->index(0, 0).data(Qt::UserRole + 3).toBool(), false);
        page()->findChild<QComboBox*>(QStringLiteral("sortByBox"))->setCurrentText(QStringLiteral("Sort by Name"));
        // Names run from A to Z, whereas game versions run downwards.
        QCOMPARE(rows(), (QStringList{"Alpha", "Hidden", "My Pack"}));
        // The search ignores the blanks around the term and the difference between capitals and
        // small letters.
        page()->setSearchTerm(QStringLiteral(" my "));
        QCOMPARE(rows(), QStringList{"My Pack"});
    }

    void reopeningDoesNotRescanAndCancelledBrowseChangesNothing()
    {
        launcherApplication()->settings()->set(QStringLiteral("FTBAppInstancesPath"), QString());
        makeDialog();
        open();
        QCOMPARE(rows().size(), 3);
        const QString late = m_instances + QStringLiteral("/late");
        // Added after the first scan, so a fourth row after coming back would mean that the folder
        // was read again.
        makeInstance(late, 9, QStringLiteral("Late"), QStringLiteral("1.0"));
        m_dialog->findChild<PageContainer*>()->selectPage(QStringLiteral("vanilla"));
        open();
        QCOMPARE(rows().size(), 3);

        // Has to exist before the click, as the file dialog is modal and click() returns only once
        // it has been answered.
        ModalAnswers answers({ModalAnswers::reject()});
        page()->findChild<QPushButton*>(QStringLiteral("browseButton"))->click();
        QCOMPARE(answers.answered(), 1);
        QCOMPARE(rows().size(), 3);
        // Cancelling must not store a folder either.
        QCOMPARE(launcherApplication()->settings()->get(QStringLiteral("FTBAppInstancesPath")).toString(), QString());
        // Later tests expect exactly three instances in this shared folder.
        QDir(late).removeRecursively();
    }

    void chosenFolderIsScannedFirst()
    {
        QTemporaryDir chosen;
        makeInstance(chosen.filePath(QStringLiteral("own")), 5, QStringLiteral("Own"), QStringLiteral("1.21"));
        launcherApplication()->settings()->set(QStringLiteral("FTBAppInstancesPath"), chosen.path());
        makeDialog();
        open();
        // A chosen folder adds to the default one and does not replace it. "Own" has game version
        // 1.21 and so stands above "My Pack" with 1.20.1.
        QCOMPARE(rows(), (QStringList{"Own", "My Pack", "Hidden", "Alpha"}));
    }

    void chosenInstanceIsSuggestedWithItsIcon()
    {
        launcherApplication()->settings()->set(QStringLiteral("FTBAppInstancesPath"), QString());
        makeDialog();
        open();
        choose(QStringLiteral("My Pack"));
        // Lets pending events run, so the selection is drawn before the picture is taken.
        QTest::qWait(50);
        QVERIFY(!TestSupport::grabToPng(m_dialog.get(), QStringLiteral("new-instance-ftb-app-import"), QSize(900, 600)).isNull());
        m_dialog->importIconNow();
        // Made of "ftb_", the instance's id and its name, with the blank kept.
        QCOMPARE(m_dialog->iconKey(), QStringLiteral("ftb_42_My Pack"));
        std::unique_ptr<InstanceTask> offered = m_dialog->extractTask();
        auto* task = dynamic_cast<FTBImportAPP::PackInstallTask*>(offered.get());
        QVERIFY(task);
        // The task points at the folder of the FTB application itself, which is the source to copy
        // from.
        QCOMPARE(task->pack().path, m_instances + QStringLiteral("/mine"));
        QCOMPARE(task->originalName(), QStringLiteral("My Pack"));
        // The "version" of 1.0 in the instance file is not passed on to the task.
        QCOMPARE(task->version(), QString());
    }

    void iconKeysHoldOnlyFileNameCharacters_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        QTest::newRow("blanks stay") << "My Pack"
                                     << "ftb_42_My Pack";
        // Either kind of slash becomes a dash, since the key also names a file and a slash would
        // point into a subfolder.
        QTest::newRow("slash") << "A/B"
                               << "ftb_42_A-B";
        QTest::newRow("backslash") << "A\\B"
                                   << "ftb_42_A-B";
    }

    void iconKeysHoldOnlyFileNameCharacters()
    {
        QFETCH(QString, name);
        QFETCH(QString, key);
        // The key depends on id and name alone, so the other fields can stay unset.
        FTBImportAPP::Modpack pack;
        pack.id = 42;
        pack.name = name;
        QCOMPARE(FTBImportAPP::ImportFTBPage::iconKeyOf(pack), key);
    }

    void instanceWithoutFolderImageGetsItsLogoAsFile()
    {
        QTemporaryDir chosen;
        const QString folder = chosen.filePath(QStringLiteral("slashed"));
        makeInstance(folder, 42, QStringLiteral("A/B"), QStringLiteral("1.21"));
        // The logo file has one byte in front of the image data, so it cannot be read as an image
        // from its very start. There is no "folder.jpg" here that would be used instead.
        write(folder + QStringLiteral("/.ftbapp/logo"), QByteArray(1, '\0') + TestSupport::solidImage(QSize(32, 32), Qt::red));
        launcherApplication()->settings()->set(QStringLiteral("FTBAppInstancesPath"), chosen.path());
        makeDialog();
        open();
        choose(QStringLiteral("A/B"));
        m_dialog->importIconNow();
        // Had the slash stayed in the name, the icon file would have needed a folder "ftb_42_A".
        QCOMPARE(m_dialog->iconKey(), QStringLiteral("ftb_42_A-B"));
    }

    void equalGameVersionsKeepTheirOrder_data()
    {
        QTest::addColumn<int>("sorting");
        QTest::newRow("game version") << int(FTBImportAPP::FilterModel::ByGameVersion);
        QTest::newRow("name") << int(FTBImportAPP::FilterModel::ByName);
    }

    void equalGameVersionsKeepTheirOrder()
    {
        QFETCH(int, sorting);
        QStandardItemModel source;
        // Name and game version are the same in all 200 packs, so each comparison is a tie and the
        // numbers in the text have to stay in the order of insertion.
        for (int i = 0; i < 200; ++i) {
            FTBImportAPP::Modpack pack;
            pack.name = QStringLiteral("Same");
            pack.mcVersion = QStringLiteral("1.20.1");
            auto* item = new QStandardItem(QString::number(i));
            item->setData(QVariant::fromValue(pack), Qt::UserRole);
            source.appendRow(item);
        }
        FTBImportAPP::FilterModel filter;
        filter.setSourceModel(&source);
        filter.setSorting(FTBImportAPP::FilterModel::Sorting(sorting));
        // Sorting downwards must leave ties alone as well; reversing them would put 199 first.
        filter.sort(0, Qt::DescendingOrder);
        for (int row = 0; row < 200; ++row)
            QCOMPARE(filter.index(row, 0).data().toString(), QString::number(row));
    }

    void importBecomesAnInstance()
    {
        launcherApplication()->settings()->set(QStringLiteral("FTBAppInstancesPath"), QString());
        launcherApplication()->settings()->set(QStringLiteral("DownloadGameFilesDuringInstanceCreation"), false);
        makeDialog();
        // init() does not wait for the metadata in this class, and the install needs it.
        QTRY_VERIFY(launcherApplication()->metadataIndex()->get(QStringLiteral("net.minecraft"))->isLoaded());
        open();
        choose(QStringLiteral("Alpha"));
        InstanceList* instances = launcherApplication()->instances();
        QString failure;
        // Gives the task away and returns the folder of the new instance, or an empty text with
        // the reason in "failure".
        const QString folder =
            CreationPageChecks::installedFolder(*instances, m_dialog->extractTask(), m_data.path(QStringLiteral("instances")), &failure);
        QVERIFY2(!folder.isEmpty(), qPrintable(failure));
        QCOMPARE(instances->rowCount(), 1);
        // The content is copied into a folder named "minecraft" without a dot, including the FTB
        // application's own "instance.json".
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/minecraft/instance.json")));
        // The FTB application's own files are left as they were.
        QVERIFY(QFileInfo::exists(m_instances + QStringLiteral("/alpha/instance.json")));
    }
};

// The launcher's Application has to be there before the test runs, as init() already uses it.
int main(int argc, char** argv)
{
    Application app(argc, argv);
    TestSupport::useBuiltInIconTheme();
    ImportFtbPageTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "ImportFtbPageTest.moc"
