// The modpack export: the description fields each platform asks for, the recommended memory, the file tree
// without metadata, logs and heap dumps, the "Export*" settings kept on every close and the pack written
// under the platform's extension.

#include "ExportDialogFixtures.h"
#include "Screenshot.h"
#include "settings/SettingsObject.h"
#include "ui/dialogs/ExportInstanceDialog.h"
#include "ui/dialogs/ExportPackDialog.h"
#include "ui/framework/FileIgnoreProxy.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeView>

using namespace ExportFixtures;
using ModPlatform::ResourceProvider;

// Drives the dialog for both platforms on one shared instance. What one dialog stores in the
// instance's settings and ".packignore" is what the next one starts from, so init() puts both back
// to a known state before each test and each data row.
class ExportPackDialogTest : public QObject {
    Q_OBJECT

    GridTests::AppData m_data;
    QString m_work;
    MinecraftInstance* m_instance = nullptr;

    QString root(const QString& relative = QString()) const { return QDir(m_instance->instanceRoot()).filePath(relative); }
    // The instance's own settings, where the tests plant values before building a dialog and look
    // for what it stored on closing.
    SettingsObject* settings() const { return m_instance->settings(); }
    // Finds a widget by its object name in the form; the result is null if the name or the type
    // does not match, and the callers use it unchecked.
    template <typename T>
    static T* child(QDialog& dialog, const QString& name)
    {
        return dialog.findChild<T*>(name);
    }
    static QPushButton* ok(QDialog& dialog)
    {
        return child<QDialogButtonBox>(dialog, QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok);
    }
    // Exports through the dialog into the path typed into the save dialog; the file actually written.
    QString exportAs(ResourceProvider provider, const QString& typed, SaveQuestion* question = nullptr)
    {
        const QString folder = m_data.path(QStringLiteral("packs"));
        // Emptied first, so that the file count below covers this export alone.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        // Registered before accept(), which blocks in the save dialog until this handler has typed
        // the path.
        ModalAnswers answers({saveAs(QDir(folder).filePath(typed), question)});
        ExportPackDialog dialog(m_instance, nullptr, provider);
        dialog.accept();
        if (dialog.result() != QDialog::Accepted)
            return QStringLiteral("(not accepted)");
        const QStringList written = QDir(folder).entryList(QDir::Files);
        // The dialog may change the typed name, so the pack is found by listing the folder.
        // Anything but one file gives a text such as "(0 files)", which then appears in the
        // caller's failed comparison.
        return written.size() == 1 ? QDir(folder).filePath(written.first()) : QStringLiteral("(%1 files)").arg(written.size());
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_work = QDir::currentPath();
        QVERIFY(m_data.prepare(m_work));
        m_instance = makeInstance(m_data);
        QVERIFY(m_instance);
    }

    void init()
    {
        // Every test starts with the screenshots folder unchecked, which is why no expected pack
        // below contains it.
        QVERIFY(TestSupport::writeFile(root(".packignore"), "minecraft/screenshots\n"));
        // These are kept when a dialog closes and would fill in the next one. MaxMemAlloc is not
        // among them, so the tests that depend on it set it themselves.
        for (const char* key : {"ExportName", "ExportVersion", "ExportSummary", "ExportAuthor", "ExportRecommendedRAM"})
            settings()->reset(QLatin1String(key));
    }

    void modrinthAsksForSummaryAndVersion()
    {
        ExportPackDialog dialog(m_instance, nullptr, ResourceProvider::MODRINTH);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Export Modrinth Pack"));
        QVERIFY(child<QLineEdit>(dialog, "author")->isHidden());
        QVERIFY(child<QWidget>(dialog, "recommendedMemoryWidget")->isHidden());
        QVERIFY(!child<QPlainTextEdit>(dialog, "summary")->isHidden());
        // The instance's name is only a placeholder, so the name field can stay empty and OK is
        // still enabled.
        QCOMPARE(child<QLineEdit>(dialog, "name")->placeholderText(), QStringLiteral("My:Pack"));
        QVERIFY(ok(dialog)->isEnabled());
        auto* version = child<QLineEdit>(dialog, "version");
        // The version starts filled in; it is emptied with real key presses, and OK has to follow
        // each change.
        version->selectAll();
        QTest::keyClick(version, Qt::Key_Delete);
        QVERIFY(!ok(dialog)->isEnabled());
        QTest::keyClicks(version, QStringLiteral("2"));
        QVERIFY(ok(dialog)->isEnabled());
        child<QPlainTextEdit>(dialog, "summary")->setPlainText(QStringLiteral("A pack"));
        const QImage picture = TestSupport::grabToPng(&dialog, QStringLiteral("export-modrinth-pack"), dialog.size());
        QVERIFY(!picture.isNull());
        dialog.reject();
        // The dialog was rejected, yet both fields are stored.
        QCOMPARE(settings()->get("ExportVersion").toString(), QStringLiteral("2"));
        QCOMPARE(settings()->get("ExportSummary").toString(), QStringLiteral("A pack"));
    }

    void modrinthPackLeavesOutMetadataLogsAndUncheckedFiles()
    {
        SaveQuestion question;
        const QString pack = exportAs(ResourceProvider::MODRINTH, QStringLiteral("x"), &question);
        QCOMPARE(question.title, QStringLiteral("Export My:Pack"));
        QCOMPARE(question.proposed, QDir::homePath() + QStringLiteral("/My-Pack.mrpack"));
        QCOMPARE(question.filters, QStringList{"Modrinth pack (*.mrpack *.zip)"});
        QCOMPARE(QFileInfo(pack).fileName(), QStringLiteral("x.mrpack"));
        // The mods folder held nothing but .index/a.pw.toml, which is metadata, so no entry for
        // mods remains. The game files move under "overrides/", without the "minecraft/" prefix
        // they have in the instance archive.
        QCOMPARE(entriesOf(pack),
                 (QStringList{"modrinth.index.json", "overrides/.hidden/inside.txt", "overrides/config/a.cfg", "overrides/options.txt"}));
    }

    // The two export dialogs share the instance's ".packignore".
    void uncheckedPathsCarryOverToTheArchiveExport()
    {
        // Takes the view's object name because the two dialogs name their trees differently. The
        // returned proxy and index belong to the dialog and are valid only while it lives.
        const auto checkState = [](QDialog& dialog, const char* tree, const QString& path) {
            auto* proxy = qobject_cast<FileIgnoreProxy*>(dialog.findChild<QTreeView*>(QLatin1String(tree))->model());
            auto* model = qobject_cast<QFileSystemModel*>(proxy->sourceModel());
            QModelIndex index;
            QTest::qWaitFor([&] { return (index = proxy->mapFromSource(model->index(path))).isValid(); });
            return std::pair{proxy, index};
        };
        {
            ExportPackDialog dialog(m_instance, nullptr, ResourceProvider::MODRINTH);
            const auto [proxy, config] = checkState(dialog, "files", root("minecraft/config"));
            QVERIFY(proxy->setData(config, Qt::Unchecked, Qt::CheckStateRole));
            // Closing writes ".packignore". The block ends here so that this dialog is gone before
            // the next one is built, and the state can only arrive through the file.
            dialog.reject();
        }
        ExportInstanceDialog dialog(m_instance);
        const auto [proxy, config] = checkState(dialog, "treeView", root("minecraft/config"));
        QCOMPARE(config.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        // This path came from init() and was not touched in the pack dialog, so saving there must
        // keep earlier entries.
        QCOMPARE(checkState(dialog, "treeView", root("minecraft/screenshots")).second.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    }

    void extensions_data()
    {
        QTest::addColumn<ResourceProvider>("provider");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("modrinth bare") << ResourceProvider::MODRINTH << "x"
                                       << "x.mrpack";
        QTest::newRow("modrinth zip") << ResourceProvider::MODRINTH << "x.zip"
                                      << "x.zip";
        // The extension is compared with case: ".MRPACK" does not count as one, so ".mrpack" is
        // added after it.
        QTest::newRow("modrinth upper case") << ResourceProvider::MODRINTH << "x.MRPACK"
                                             << "x.MRPACK.mrpack";
        QTest::newRow("curseforge bare") << ResourceProvider::FLAME << "x"
                                         << "x.zip";
        // For CurseForge only ".zip" counts, so a Modrinth extension is treated as part of the
        // name.
        QTest::newRow("curseforge mrpack") << ResourceProvider::FLAME << "x.mrpack"
                                           << "x.mrpack.zip";
    }
    void extensions()
    {
        QFETCH(ResourceProvider, provider);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QCOMPARE(QFileInfo(exportAs(provider, typed)).fileName(), written);
    }

    void curseForgeMemory_data()
    {
        QTest::addColumn<int>("maxMemory");
        QTest::addColumn<int>("shown");
        // The suggested memory follows MaxMemAlloc up to 12288: 16384 is cut down to that, while
        // 4096 in the next row passes unchanged.
        QTest::newRow("capped") << 16384 << 12288;
        QTest::newRow("as set") << 4096 << 4096;
    }
    void curseForgeMemory()
    {
        QFETCH(int, maxMemory);
        QFETCH(int, shown);
        // Set before the dialog is built, so that its suggestion is based on this row's value.
        settings()->set("MaxMemAlloc", maxMemory);
        ExportPackDialog dialog(m_instance, nullptr, ResourceProvider::FLAME);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Export CurseForge Pack"));
        // This dialog has not been shown at this point, so isVisible() would be false for every
        // field; isHidden() tells whether the field itself was hidden.
        QVERIFY(child<QPlainTextEdit>(dialog, "summary")->isHidden());
        QVERIFY(!child<QCheckBox>(dialog, "recommendedMemoryCheckBox")->isChecked());
        QVERIFY(!child<QSpinBox>(dialog, "recommendedMemory")->isEnabled());
        // The suggestion is already in the box while it is disabled; ticking the check box only
        // makes it editable.
        QCOMPARE(child<QSpinBox>(dialog, "recommendedMemory")->value(), shown);
        child<QCheckBox>(dialog, "recommendedMemoryCheckBox")->setChecked(true);
        QVERIFY(child<QSpinBox>(dialog, "recommendedMemory")->isEnabled());
        // One picture is enough, so only the first row takes it. The markup in the author field
        // shows there how such text is displayed.
        if (maxMemory == 16384) {
            child<QLineEdit>(dialog, "author")->setText(QStringLiteral("<b>Me</b>"));
            const QImage picture = TestSupport::grabToPng(&dialog, QStringLiteral("export-curseforge-pack"), dialog.size());
            QVERIFY(!picture.isNull());
        }
        // Cancel keeps what was chosen.
        dialog.reject();
        QCOMPARE(settings()->get("ExportRecommendedRAM").toInt(), shown);
    }

    void curseForgeManifestNamesMemoryOnlyWhenChecked()
    {
        settings()->set("MaxMemAlloc", 4096);
        QString pack = exportAs(ResourceProvider::FLAME, QStringLiteral("unset"));
        QJsonObject manifest = QJsonDocument::fromJson(entryOf(pack, "manifest.json")).object();
        // init() reset ExportRecommendedRAM, so the check box starts off and the manifest leaves
        // the key out altogether.
        QVERIFY(!manifest.value("minecraft").toObject().contains("recommendedRam"));
        QVERIFY(!entriesOf(pack).contains("overrides/MojangTricksIntelDriversForPerformance_javaw.exe_minecraft.exe.heapdump"));
        QCOMPARE(entriesOf(pack), (QStringList{"manifest.json", "modlist.html", "overrides/.hidden/inside.txt", "overrides/config/a.cfg",
                                               "overrides/options.txt"}));

        // exportAs() does not touch the check box, so the stored value alone has to switch the
        // recommendation on. It is also above the 4096 set as MaxMemAlloc, and still reaches the
        // manifest as 6144.
        settings()->set("ExportRecommendedRAM", 6144);
        pack = exportAs(ResourceProvider::FLAME, QStringLiteral("set"));
        manifest = QJsonDocument::fromJson(entryOf(pack, "manifest.json")).object();
        QCOMPARE(manifest.value("minecraft").toObject().value("recommendedRam").toInt(), 6144);
    }
};

// The fixtures need the launcher's own Application, so it is created here before the test object,
// in place of what QTEST_MAIN would set up.
int main(int argc, char** argv)
{
    Application app(argc, argv);
    TestSupport::useBuiltInIconTheme();
    ExportPackDialogTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "ExportPackDialogTest.moc"
