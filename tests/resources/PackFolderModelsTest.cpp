/*
 * Runs the resource, data, texture and shader pack folder models over packs written to a temporary
 * directory, and checks their columns, rows, parse results and metadata files. A scan test writes
 * its packs, puts a spy on updateFinished, calls update() or startWatching(), and lets the event
 * loop run until the scan and usually its parses have ended; only then does it read rows. The scan
 * tests share one temporary directory and keep apart by using different subfolders, so a new test
 * that reuses a subfolder would find extra rows.
 */
#include "resources/DataPackFolderModel.h"
#include "resources/ResourcePackFolderModel.h"
#include "resources/ShaderPackFolderModel.h"
#include "resources/TexturePackFolderModel.h"

#include "FileFixtures.h"
#include "ImmutableFile.h"
#include "ModJars.h"
#include "ResourceTestSupport.h"
#include "resources/DataPack.h"
#include "resources/ShaderPack.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <memory>

#include <unistd.h>

namespace {

enum class Kind { Resource, Data, Texture, Shader };

// Hands the model out behind its base type, so that one test body can serve several kinds named in
// data rows. The instance is passed on as it is and may be null, as in parsesOutliveTheirModel().
// The caller owns the model, and must keep an instance it passes alive longer than the model.
std::unique_ptr<ResourceFolderModel> makeModel(Kind kind, const QString& folder, GameInstance* instance)
{
    switch (kind) {
        case Kind::Resource:
            return std::make_unique<ResourcePackFolderModel>(QDir(folder), instance, true, true);
        case Kind::Data:
            return std::make_unique<DataPackFolderModel>(folder, instance, true, true);
        case Kind::Texture:
            return std::make_unique<TexturePackFolderModel>(QDir(folder), instance, true, true);
        case Kind::Shader:
            return std::make_unique<ShaderPackFolderModel>(QDir(folder), instance, true, true);
    }
    return nullptr;
}

// The shader model's watcher, seen from inside.
class WatchedShaderModel : public ShaderPackFolderModel {
public:
    using ShaderPackFolderModel::ShaderPackFolderModel;
    // Folders and files are joined into one list, so comparing it with a single folder also proves
    // that no file is watched.
    QStringList watched() const { return m_watcher.directories() + m_watcher.files(); }
};

// Collects the header of each column for one role, in column order. A column without a header
// gives an empty string rather than a shorter list, so the positions still match the column
// numbers.
QStringList headers(const QAbstractItemModel& model, int role)
{
    QStringList texts;
    for (int column = 0; column < model.columnCount(); ++column)
        texts.append(model.headerData(column, Qt::Horizontal, role).toString());
    return texts;
}

// Waits until a scan has been applied and every parse it started has ended.
bool settle(ResourceFolderModel& model, QSignalSpy& finished)
{
    // The order matters: before the scan has been applied no parse need have started, so asking
    // for pending parses first could succeed too early. QSignalSpy::wait() counts only signals
    // that arrive while it waits, so call this right after starting the update, with no event loop
    // run in between. Each of the two waits has its own limit of ten seconds.
    return finished.wait(10000) && QTest::qWaitFor([&] { return !model.hasPendingParseTasks(); }, 10000);
}

}  // namespace

// Lets a Kind be stored in a QVariant, which the test data columns rely on. The macro has to stand
// at global scope, hence after the namespace has closed.
Q_DECLARE_METATYPE(Kind)

class PackFolderModelsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QTemporaryDir m_theme;

    QString folder(const QString& name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    // initTestCase() runs once, before the first test function, so the theme is in place for all
    // of them. It gets a directory of its own, apart from the packs.
    void initTestCase() { QVERIFY(ResourceTests::useIconTheme(m_theme.path(), {"datapacks", "resourcepacks"})); }

    // The position in each list is the column number, and the tests further down use those numbers
    // bare. With resource packs 3 is the pack format, 6 the size and 7 the file name. Data packs
    // have no provider column, so there the size is 5 and the file name 6. Inserting a column here
    // means adjusting those tests too.
    void columns_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("toolTips");
        QTest::newRow("resource packs") << Kind::Resource << "resourcepacks"
                                        << QStringList{"",         "Name", "Version",  "Pack Format", "Last Modified",
                                                       "Provider", "Size", "File Name"}
                                        << QStringList{
                                               "Is the resource pack enabled?",
                                               "The name of the resource pack.",
                                               "The version of the resource pack.",
                                               "The resource pack format ID, as well as the Minecraft versions it was designed for.",
                                               "The date and time this resource pack was last changed (or added).",
                                               "The source provider of the resource pack.",
                                               "The size of the resource pack.",
                                               "The file name of the resource pack."};
        QTest::newRow("data packs") << Kind::Data << "datapacks"
                                    << QStringList{"", "Name", "Version", "Pack Format", "Last Modified", "Size", "File Name"}
                                    << QStringList{"Is the data pack enabled? (Only valid for ZIPs)",
                                                   "The name of the data pack.",
                                                   "The version of the data pack.",
                                                   "The data pack format ID, as well as the Minecraft versions it was designed for.",
                                                   "The date and time this data pack was last changed (or added).",
                                                   "The size of the data pack.",
                                                   "The file name of the data pack."};
        QTest::newRow("texture packs") << Kind::Texture << "texturepacks"
                                       << QStringList{"", "Name", "Version", "Last Modified", "Provider", "Size", "File Name"}
                                       << QStringList{"Is the texture pack enabled?",
                                                      "The name of the texture pack.",
                                                      "The version of the texture pack.",
                                                      "The date and time this texture pack was last changed (or added).",
                                                      "The source provider of the texture pack.",
                                                      "The size of the texture pack.",
                                                      "The file name of the texture pack."};
        // Shader packs have no pack format column, like texture packs, but their tool tips speak
        // of "the resource" instead of naming the kind. The texts are compared exactly.
        QTest::newRow("shader packs") << Kind::Shader << "shaderpacks"
                                      << QStringList{"", "Name", "Version", "Last Modified", "Provider", "Size", "File Name"}
                                      << QStringList{"Is the resource enabled?",
                                                     "The name of the resource.",
                                                     "The version of the resource.",
                                                     "The date and time this resource was last changed (or added).",
                                                     "The source provider of the resource.",
                                                     "The size of the resource.",
                                                     "The file name of the resource."};
    }
    void columns()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, id);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, toolTips);
        // Declared before the model, so it is destroyed after it; the model has been given its
        // address.
        ResourceTests::TestInstance instance(m_dir.path());
        const auto model = makeModel(kind, folder(id), &instance);
        QCOMPARE(model->id(), id);
        QCOMPARE(model->columnCount(), texts.size());
        QCOMPARE(headers(*model, Qt::DisplayRole), texts);
        QCOMPARE(headers(*model, Qt::ToolTipRole), toolTips);
        // Columns count from 0, so the number of headers is the first column past the end: 8 for
        // resource packs. It must give an invalid value, not an empty text.
        QVERIFY(!model->headerData(int(texts.size()), Qt::Horizontal, Qt::DisplayRole).isValid());
        QCOMPARE(model->supportsImage(), kind != Kind::Shader);

        // Every column but the first two may be hidden.
        QTreeView view;
        // The view and the menu are declared after the model, so they go first at the end of the
        // test, and the view does not outlive the model it shows.
        view.setModel(model.get());
        std::unique_ptr<QMenu> menu(model->createHeaderContextMenu(&view));
        QStringList hideable;
        // Only the checkable entries are the switches under test; separators and plain commands
        // are passed over.
        for (QAction* action : menu->actions()) {
            if (action->isCheckable())
                hideable.append(action->text());
        }
        QStringList expected{"Override Columns Visibility"};
        if (model->supportsImage())
            expected.append("Image");
        // Expects the switches in column order after the fixed ones. Texture packs have seven
        // headers, so mid(2) leaves five, from "Version" to "File Name"; with the override and
        // image entries that makes seven switches.
        expected += texts.mid(2);
        QCOMPARE(hideable, expected);
    }

    // Rows show the pack format after their parse; an archive that is no pack of the kind stays listed,
    // marked with the reason.
    void parsedRows()
    {
        // Four entries, each a different case: an archive with a single format, one with a format
        // range, an archive without pack.mcmeta, and a plain folder as a pack.
        const QString packs = folder(QStringLiteral("resourcepacks"));
        QVERIFY(ModJars::write(packs + QStringLiteral("/Leaves.zip"),
                               {{"pack.mcmeta", R"({"pack": {"pack_format": 15, "description": "Bushy"}})"}}));
        // The two bounds are written in different shapes on purpose: a bare 65 is shown as "65",
        // the pair [65, 2] as "65.2".
        QVERIFY(ModJars::write(packs + QStringLiteral("/Ranged.zip"),
                               {{"pack.mcmeta", R"({"pack": {"min_format": 65, "max_format": [65, 2]}})"}}));
        QVERIFY(ModJars::write(packs + QStringLiteral("/NotAPack.zip"), {{"readme.txt", "hello"}}));
        QVERIFY(TestSupport::writeFile(packs + QStringLiteral("/Loose/pack.mcmeta"), R"({"pack": {"pack_format": 3}})"));
        ResourceTests::TestInstance instance(m_dir.path());
        ResourcePackFolderModel model(QDir(packs), &instance, true, true);
        QSignalSpy finished(&model, &ResourceFolderModel::updateFinished);
        // No update() is called here: startWatching() has to start the scan itself, or settle()
        // would time out.
        QVERIFY(model.startWatching());
        QVERIFY(settle(model, finished));
        QTRY_COMPARE(model.rowCount(), 4);
        // Asked again after the row count, because rows that turned up late may have started
        // parses of their own, and the reasons and formats below are known only after parsing.
        QTRY_VERIFY(!model.hasPendingParseTasks());
        QCOMPARE(model.find(QStringLiteral("NotAPack.zip"))->unreadableReason(),
                 QStringLiteral("Its pack.mcmeta could not be read: File not found"));

        QMap<QString, QString> formats;
        // Keyed by file name, so the test does not depend on the order of the rows. The unreadable
        // archive is left out, which leaves three of the four rows.
        for (int row = 0; row < model.rowCount(); ++row) {
            if (model.at(row).unreadableReason().isEmpty())
                formats.insert(model.data(model.index(row, 7)).toString(), model.data(model.index(row, 3)).toString());
        }
        QCOMPARE(formats, (QMap<QString, QString>{{"Leaves.zip", "15 (1.20 - 1.20.1)"},
                                                  {"Ranged.zip", "[65 - 65.2] (25w31a - 25w33a)"},
                                                  {"Loose", "3 (1.11 - 1.12.2)"}}));
        // Any row will do for this check: the tool tip of a pack format cell is the one of its
        // header, not a text about the pack.
        const QModelIndex cell = model.index(0, 3);
        QCOMPARE(model.data(cell, Qt::ToolTipRole), model.headerData(3, Qt::Horizontal, Qt::ToolTipRole));
        QVERIFY(!model.data(cell, Qt::DecorationRole).isValid());
        // The other columns are the base's, one further right from the pack format on.
        const int row = int(model.allResources().indexOf(model.find(QStringLiteral("Leaves.zip")).get()));
        // The pack.mcmeta gives no name, so the row shows the file name without ".zip".
        QCOMPARE(model.data(model.index(row, 1)).toString(), QStringLiteral("Leaves"));
        QCOMPARE(model.data(model.index(row, 4)).toDateTime(), model.at(row).dateTime());
        QCOMPARE(model.data(model.index(row, 6)).toString(), model.at(row).sizeText());
        QCOMPARE(model.data(model.index(row, 0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
        // The last column is 7, so 8 must give nothing, just as its header does.
        QVERIFY(!model.data(model.index(row, 8)).isValid());
        QVERIFY(model.stopWatching());
    }

    // A model dropped as its parses begin: their starts are already queued, and they read their records.
    void parsesOutliveTheirModel_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("resource packs") << Kind::Resource;
        QTest::newRow("data packs") << Kind::Data;
        QTest::newRow("texture packs") << Kind::Texture;
    }
    void parsesOutliveTheirModel()
    {
        QFETCH(Kind, kind);
        // Each data row gets its own folder, "dropped-0" to "dropped-2", so that the archives of
        // one kind are not scanned again for the next.
        const QString packs = folder(QStringLiteral("dropped-%1").arg(int(kind)));
        QVERIFY(QDir().mkpath(packs));
        // Each archive holds both pack.mcmeta and pack.txt, so the same content suits the kinds
        // that read either one.
        for (int i = 0; i < 32; ++i)
            QVERIFY(ModJars::write(packs + QStringLiteral("/P%1.zip").arg(i),
                                   {{"pack.mcmeta", R"({"pack": {"pack_format": 15}})"}, {"pack.txt", "Pack"}}));
        auto model = makeModel(kind, packs, nullptr);
        QSignalSpy finished(model.get(), &ResourceFolderModel::updateFinished);
        QVERIFY(model->update());
        // Some parses may have ended meanwhile on a busy machine; with this many packs others are still to come.
        QVERIFY(finished.wait());
        // The spy outlives the model here, which is harmless: the connection ends with the sender.
        model.reset();
        // Three rounds, because a plain call may leave deferred deletions in the queue. The first
        // delivers the queued starts, the second carries out the deletions, and the third delivers
        // what those two have posted. There is nothing to compare afterwards; the test passes if
        // no queued call touches a record that is gone.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents();
    }

    void dataPackColumnsOfAWorld()
    {
        const QString world = folder(QStringLiteral("New World"));
        QVERIFY(QDir().mkpath(world));
        const QString datapacks = world + QStringLiteral("/datapacks");
        // Only the world's folder exists so far. The constructor has to create "datapacks" in it,
        // which the next line checks before a pack is written there.
        DataPackFolderModel model(datapacks, nullptr, true, true);
        QVERIFY(QFileInfo(datapacks).isDir());

        QVERIFY(ModJars::write(datapacks + QStringLiteral("/Dp.zip"), {{"pack.mcmeta", R"({"pack": {"pack_format": 15}})"}}));
        QSignalSpy finished(&model, &ResourceFolderModel::updateFinished);
        QVERIFY(model.update());
        QVERIFY(settle(model, finished));
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.data(model.index(0, 3)).toString(), QStringLiteral("15 (1.20 - 1.20.1)"));
        QCOMPARE(model.data(model.index(0, 4)).toDateTime(), model.at(0).dateTime());
        // Without a provider column the size is column 5 here, where the resource pack model has
        // it in 6.
        QCOMPARE(model.data(model.index(0, 5)).toString(), model.at(0).sizeText());
        QCOMPARE(model.data(model.index(0, 6)).toString(), QStringLiteral("Dp.zip"));
        // The rows have to be DataPack records and not just the base type; qobject_cast gives null
        // for any other class.
        QVERIFY(qobject_cast<const DataPack*>(&model.at(0)));
    }

    // The shader model is its own index folder: one watched path, metadata files beside the packs.
    void shaderPacksKeepMetadataBesideThem()
    {
        const QString shaders = folder(QStringLiteral("shaderpacks"));
        QVERIFY(ModJars::write(shaders + QStringLiteral("/Sildurs.zip"), {{"shaders/final.fsh", "x"}}));
        QVERIFY(ModJars::write(shaders + QStringLiteral("/Broken.zip"), {{"readme.txt", "x"}}));
        // Writes the metadata into the pack folder itself, not into ".index", and before the model
        // exists, so that its first scan finds it.
        Packwiz::V1::updateModIndex(QDir(shaders), ResourceTests::metadataFor("sildurs", "Sildurs.zip"));
        WatchedShaderModel model(QDir(shaders), nullptr, true, true);
        QCOMPARE(model.indexDir().absolutePath(), QDir(shaders).absolutePath());
        QSignalSpy finished(&model, &ResourceFolderModel::updateFinished);
        QVERIFY(model.startWatching());
        QCOMPARE(model.watched(), QStringList{QDir(shaders).absolutePath()});
        QVERIFY(settle(model, finished));
        // The metadata file is no shader pack; the broken pack stays listed, marked.
        QTRY_COMPARE(model.rowCount(), 2);
        QTRY_VERIFY(!model.hasPendingParseTasks());
        // Counted once more after the parses: a failed parse must not remove the row of the broken
        // pack.
        QCOMPARE(model.rowCount(), 2);
        // The lower case shows that the name comes from the metadata; taken from the file it would
        // be "Sildurs".
        QCOMPARE(model.find(QStringLiteral("Sildurs.zip"))->name(), QStringLiteral("sildurs"));
        QVERIFY(model.find(QStringLiteral("Sildurs.zip"))->valid());
        QCOMPARE(model.find(QStringLiteral("Broken.zip"))->unreadableReason(), QStringLiteral("It holds no \"shaders\" folder."));
        QVERIFY(model.stopWatching());
        QVERIFY(model.watched().isEmpty());
    }

    void migrationMovesOldMetadataUp()
    {
        const QString shaders = folder(QStringLiteral("migrate/shaderpacks"));
        QVERIFY(QDir().mkpath(shaders));
        QVERIFY(ModJars::write(shaders + QStringLiteral("/a.zip"), {{"shaders/x.fsh", "x"}}));
        // Sets up the old layout. ".index" holds three files that the first update must treat
        // differently: a.pw.toml, one with its ending in capitals, and one that is no metadata.
        Packwiz::V1::updateModIndex(QDir(shaders + QStringLiteral("/.index")), ResourceTests::metadataFor("a", "a.zip"));
        QVERIFY(TestSupport::writeFile(shaders + QStringLiteral("/.index/B.PW.TOML"), "name = 'B'\n"));
        QVERIFY(TestSupport::writeFile(shaders + QStringLiteral("/.index/README.txt"), "old"));
        ShaderPackFolderModel model(QDir(shaders), nullptr, true, true);
        QSignalSpy finished(&model, &ResourceFolderModel::updateFinished);
        // The migration is part of update(), so no call of its own is needed, and the rows read
        // afterwards already use the moved metadata.
        QVERIFY(model.update());
        QVERIFY(settle(model, finished));
        QVERIFY(!QFileInfo::exists(shaders + QStringLiteral("/.index")));
        QVERIFY(QFileInfo::exists(shaders + QStringLiteral("/a.pw.toml")));
        // The ending is recognised in any case, and the file keeps its name as it was written.
        QVERIFY(QFileInfo::exists(shaders + QStringLiteral("/B.PW.TOML")));
        // Only metadata moves up; other files disappear together with ".index".
        QVERIFY(!QFileInfo::exists(shaders + QStringLiteral("/README.txt")));
        // B.PW.TOML has no pack to go with it and adds no row, so a.zip is the only one.
        QTRY_COMPARE(model.rowCount(), 1);
        QCOMPARE(model.at(0).name(), QStringLiteral("a"));
        QVERIFY(model.at(0).metadata());

        // Without ".index" the migration has nothing to do and the scan runs.
        QVERIFY(ModJars::write(shaders + QStringLiteral("/b.zip"), {{"shaders/x.fsh", "x"}}));
        QVERIFY(model.update());
        QVERIFY(settle(model, finished));
        QTRY_COMPARE(model.rowCount(), 2);
    }

    // A file that cannot be moved keeps ".index", ends the update, and a later update scans again.
    void blockedMigrationDoesNotStopLaterScans()
    {
        const QString shaders = folder(QStringLiteral("blocked/shaderpacks"));
        const QString index = shaders + QStringLiteral("/.index");
        QVERIFY(QDir().mkpath(shaders));
        QVERIFY(ModJars::write(shaders + QStringLiteral("/a.zip"), {{"shaders/x.fsh", "x"}}));
        QVERIFY(TestSupport::writeFile(index + QStringLiteral("/stuck.pw.toml"), "name = 'stuck'\n"));
        QVERIFY(TestSupport::writeFile(index + QStringLiteral("/free.pw.toml"), "name = 'free'\n"));
        // Permission bits do not hold root back, so a read-only folder would not block the move
        // there. Root therefore makes the one file immutable, and the test is skipped where the
        // file system does not support that.
        const bool root = ::geteuid() == 0;
        std::unique_ptr<TestSupport::ImmutableFile> immutable;
        if (root) {
            immutable = std::make_unique<TestSupport::ImmutableFile>(index + QStringLiteral("/stuck.pw.toml"));
            if (!immutable->isSet())
                QSKIP("The file system cannot make a file immutable here");
        } else {
            // Files of a read-only folder can be copied out but not removed; free.pw.toml is copied too.
            QVERIFY(QFile::setPermissions(index, QFile::ReadOwner | QFile::ExeOwner));
        }

        ShaderPackFolderModel model(QDir(shaders), nullptr, true, true);
        QSignalSpy finished(&model, &ResourceFolderModel::updateFinished);
        QVERIFY(model.update());
        // The signal has to come even though the migration failed, or whoever waits for the update
        // would hang. No scan follows: the row count stays 0 although a.zip is there.
        QVERIFY(finished.wait(10000));
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(QFileInfo::exists(index + QStringLiteral("/stuck.pw.toml")));
        // One stuck file does not keep the others from arriving beside the packs.
        QVERIFY(QFileInfo::exists(shaders + QStringLiteral("/free.pw.toml")));

        // The block has to be lifted before the next update, which is expected to finish the
        // migration.
        if (root)
            immutable.reset();
        else
            QVERIFY(QFile::setPermissions(index, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // Without root, free.pw.toml now exists in both places, since its original could not be
        // removed. The second migration has to cope with a target that is already there, and still
        // remove ".index".
        QVERIFY(model.update());
        QVERIFY(settle(model, finished));
        QVERIFY(!QFileInfo::exists(index));
        QTRY_COMPARE(model.rowCount(), 1);
    }
};

// The column test builds a QTreeView and a QMenu, which need a QApplication, so the guiless
// variant would not do.
QTEST_MAIN(PackFolderModelsTest)
#include "PackFolderModelsTest.moc"
