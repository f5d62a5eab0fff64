/*
 * Tests ModFolderModel on real folders of jars: its columns, the graph of which mod needs which,
 * and what toggling, deleting and rescanning do to both files and graph. A test adds jars and
 * metadata files to a Fixture and then calls load(), which waits for the folder scan and for the
 * parse tasks, because the graph needs what those tasks read. Confirmation dialogs are answered by
 * a ScriptedQuestions object, created before the call that asks.
 */
#include "resources/ModFolderModel.h"

#include "FileFixtures.h"
#include "ModJars.h"
#include "ResourceTestSupport.h"
#include "ScriptedQuestions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// An instance folder with a watched "mods" folder of Fabric mod jars.
struct Fixture {
    // The order of the members matters. The root comes first because the others take their paths
    // from it, and the model comes last so that it is destroyed before the instance it points to
    // and before the folder is removed.
    QTemporaryDir root;
    ResourceTests::TestInstance instance{root.path()};
    QDir mods{root.filePath("mods")};
    QDir index{root.filePath("mods/.index")};
    std::unique_ptr<ModFolderModel> model;

    // mkpath() creates missing parents, so this makes the mods folder as well as its index. The
    // model waits for load(), when the jars are in place.
    Fixture() { QDir().mkpath(index.absolutePath()); }

    // A Fabric mod named after its id, requiring the given ids.
    bool addMod(const QString& fileName, const QString& id, const QStringList& depends = {}) const
    {
        QJsonObject dependencies;
        for (const QString& dependency : depends)
            dependencies.insert(dependency, QStringLiteral("*"));
        // The upper-case name lets the tests tell names from ids: the mod with id "b" appears as
        // "B" in tooltips and lists.
        const QJsonObject info{{"schemaVersion", 1}, {"id", id}, {"version", "1.0"}, {"name", id.toUpper()}, {"depends", dependencies}};
        return ModJars::write(mods.filePath(fileName), {{"fabric.mod.json", QJsonDocument(info).toJson()}});
    }
    // Call this before load(), so that the first scan finds the record.
    void addMetadata(const Packwiz::V1::Mod& metadata) const { Packwiz::V1::updateModIndex(index, metadata); }

    // Loaded, watched and parsed, the graph built.
    bool load()
    {
        model = std::make_unique<ModFolderModel>(mods, &instance, true, true, QStringLiteral("mods"));
        // The spy is connected before the watching starts, so that the end of the first scan can't
        // pass unseen.
        QSignalSpy finished(model.get(), &ResourceFolderModel::updateFinished);
        model->startWatching();
        return finished.wait() && parsed();
    }
    // Waits for the scan alone. Replaced files may still be waiting to be parsed, so call parsed()
    // before reading their counts.
    bool rescanned() const
    {
        QSignalSpy finished(model.get(), &ResourceFolderModel::updateFinished);
        model->update();
        return finished.wait();
    }
    // Runs the event loop until no parse task is pending, and returns false if the wait times out.
    // Call it after a scan has ended: earlier there may be no tasks yet, and it would return at
    // once.
    bool parsed() const
    {
        // Every row has its parse task once the scan has ended.
        const bool done = QTest::qWaitFor([this] { return !model->hasPendingParseTasks(); });
        // The parse tasks' composite hears of their ends after the model.
        QCoreApplication::processEvents();
        return done;
    }

    // The pointer doesn't keep the Mod alive, and a rescan can replace the object, so look it up
    // again after each change.
    Mod* mod(const QString& fileName) const { return qobject_cast<Mod*>(model->find(fileName).get()); }
    QModelIndex row(const QString& fileName, int column = 0) const
    {
        // The whole file name is compared, so a disabled mod is found as "a.jar.disabled". An
        // unknown name gives an invalid index.
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->at(row).internalId() == fileName)
                return model->index(row, column);
        }
        return {};
    }
    QVariant cell(const QString& fileName, int column, int role = Qt::DisplayRole) const
    {
        return model->data(row(fileName, column), role);
    }
    bool exists(const QString& fileName) const { return mods.exists(fileName); }
};

// "Toggle Required Mods", "Only Toggle Selected" and Cancel.
UserQuestions::Answer applyRelated()
{
    // No standard button was pressed, so the second field counts: it is the index into the
    // question's extraButtons, with -1 for none.
    return {UserQuestions::NoButton, 0, false};
}
UserQuestions::Answer onlySelected()
{
    return {UserQuestions::NoButton, 1, false};
}

}  // namespace

class ModFolderModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void columns()
    {
        Fixture fixture;
        QVERIFY(fixture.addMod("a.jar", "a"));
        QVERIFY(TestSupport::writeFile(fixture.mods.filePath("notes.txt")));
        QVERIFY(QDir().mkpath(fixture.mods.filePath("folder")));
        // This must be set before load(), during which notes.txt reaches the parse task. The
        // message is also required: the test fails if it doesn't come.
        QTest::ignoreMessage(QtWarningMsg, "Invalid type SINGLEFILE for mod parse task!");
        QVERIFY(fixture.load());
        ModFolderModel& model = *fixture.model;
        QCOMPARE(model.id(), "mods");
        QCOMPARE(model.columnCount(), 13);
        // With a row as the parent the answer is 0, since the rows of a flat table have no
        // children.
        QCOMPARE(model.columnCount(model.index(0, 0)), 0);
        // Sub-folders never become rows.
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.headerData(ModFolderModel::EnableColumn, Qt::Horizontal).toString(), "");
        QCOMPARE(model.headerData(ModFolderModel::McVersionsColumn, Qt::Horizontal).toString(), "Minecraft Versions");
        QCOMPARE(model.headerData(ModFolderModel::RequiredByColumn, Qt::Horizontal, Qt::ToolTipRole).toString(),
                 "For each mod, the number of other mods which depend on it.");
        QCOMPARE(model.columnToSortKey(ModFolderModel::LoadersColumn), SortType::LOADERS);
        QCOMPARE(model.columnToSortKey(ModFolderModel::McVersionsColumn), SortType::MC_VERSIONS);
        QCOMPARE(model.columnToSortKey(ModFolderModel::FileNameColumn), SortType::FILE_NAME);

        QCOMPARE(fixture.cell("a.jar", ModFolderModel::NameColumn).toString(), "A");
        QCOMPARE(fixture.cell("a.jar", ModFolderModel::VersionColumn).toString(), "1.0");
        // The jar names neither a side nor a release type, so this line and the next check the
        // fallbacks.
        QCOMPARE(fixture.cell("a.jar", ModFolderModel::SideColumn).toString(), "both");
        QCOMPARE(fixture.cell("a.jar", ModFolderModel::ReleaseTypeColumn).toString(), "Unknown");
        QCOMPARE(fixture.cell("a.jar", ModFolderModel::RequiresColumn).toInt(), 0);
        QCOMPARE(fixture.cell("a.jar", ModFolderModel::FileNameColumn).toString(), "a.jar");
        QCOMPARE(fixture.cell("a.jar", ModFolderModel::EnableColumn, Qt::CheckStateRole).toInt(), int(Qt::Checked));
        // A valid check state here would make a view draw a checkbox in this column too.
        QVERIFY(!fixture.cell("a.jar", ModFolderModel::SideColumn, Qt::CheckStateRole).isValid());
        // A plain file gets a row of its own, but it isn't a valid mod and shows "File" in place
        // of a version.
        QCOMPARE(fixture.cell("notes.txt", ModFolderModel::VersionColumn).toString(), "File");
        QVERIFY(!fixture.mod("notes.txt")->valid());
    }

    void requiresAndRequiredBy()
    {
        Fixture fixture;
        QVERIFY(fixture.addMod("a.jar", "a", {"b", "missing"}));
        QVERIFY(fixture.addMod("b.jar", "b"));
        QVERIFY(fixture.load());
        // Mod a asks for "b" and "missing", but only a dependency found in the folder counts, so
        // the result is 1 and not 2.
        QCOMPARE(fixture.cell("a.jar", ModFolderModel::RequiresColumn).toInt(), 1);
        QCOMPARE(fixture.cell("a.jar", ModFolderModel::RequiredByColumn).toInt(), 0);
        QCOMPARE(fixture.cell("b.jar", ModFolderModel::RequiredByColumn).toInt(), 1);
        QCOMPARE(fixture.cell("a.jar", ModFolderModel::RequiresColumn, Qt::ToolTipRole).toString(), "B");
        QCOMPARE(fixture.cell("b.jar", ModFolderModel::RequiredByColumn, Qt::ToolTipRole).toString(), "A");
        // A mod that requires nothing has no tooltip at all, rather than an empty one.
        QVERIFY(!fixture.cell("b.jar", ModFolderModel::RequiresColumn, Qt::ToolTipRole).isValid());
    }

    void aCycleEnds()
    {
        Fixture fixture;
        QVERIFY(fixture.addMod("a.jar", "a", {"b"}));
        QVERIFY(fixture.addMod("b.jar", "b", {"a"}));
        QVERIFY(fixture.load());
        for (const char* file : {"a.jar", "b.jar"}) {
            QCOMPARE(fixture.mod(file)->requiresCount(), 1);
            QCOMPARE(fixture.mod(file)->requiredByCount(), 1);
        }
        // Disabling a affects b, which needs it. From b the walk comes back to a, which is already
        // selected, so it has to stop there with a single mod.
        QCOMPARE(fixture.model->getAffectedMods({fixture.row("a.jar")}, EnableAction::DISABLE).size(), 1);
    }

    void platformDependenciesOfTheSameProvider_data()
    {
        QTest::addColumn<int>("provider");
        QTest::addColumn<QVariant>("projectOfB");
        QTest::addColumn<QString>("dependencyOnB");
        QTest::newRow("Modrinth") << int(ModPlatform::ResourceProvider::MODRINTH) << QVariant("P-b") << "P-b";
        // The metadata file keeps a CurseForge project id as a number, its dependencies' ids as text.
        QTest::newRow("CurseForge") << int(ModPlatform::ResourceProvider::FLAME) << QVariant(238222) << "238222";
    }
    void platformDependenciesOfTheSameProvider()
    {
        QFETCH(int, provider);
        QFETCH(QVariant, projectOfB);
        QFETCH(QString, dependencyOnB);
        Fixture fixture;
        // The jars list no dependencies of their own, so the counts below can come only from the
        // metadata files.
        QVERIFY(fixture.addMod("a.jar", "a"));
        QVERIFY(fixture.addMod("b.jar", "b"));
        QVERIFY(fixture.addMod("c.jar", "c"));
        const auto metadata = [provider](const QString& slug, const QVariant& project) {
            Packwiz::V1::Mod record = ResourceTests::metadataFor(slug, slug + ".jar");
            record.provider = ModPlatform::ResourceProvider(provider);
            record.projectId = project;
            if (provider == int(ModPlatform::ResourceProvider::FLAME))
                record.fileId = 1;
            return record;
        };
        // The choices on provider take zero as Modrinth with text ids and anything else as
        // CurseForge with numbers.
        Packwiz::V1::Mod a = metadata("a", provider ? QVariant(1) : QVariant("P-a"));
        // The optional dependency on c adds nothing to the graph: a requires one mod, and c is
        // required by none.
        a.dependencies = {{dependencyOnB, ModPlatform::DependencyType::REQUIRED, {}},
                          {provider ? QString("3") : QString("P-c"), ModPlatform::DependencyType::OPTIONAL, {}}};
        fixture.addMetadata(a);
        fixture.addMetadata(metadata("b", projectOfB));
        fixture.addMetadata(metadata("c", provider ? QVariant(3) : QVariant("P-c")));
        QVERIFY(fixture.load());
        QCOMPARE(fixture.mod("a.jar")->requiresCount(), 1);
        QCOMPARE(fixture.mod("b.jar")->requiredByCount(), 1);
        QCOMPARE(fixture.mod("c.jar")->requiredByCount(), 0);
    }

    void enablingOffersWhatIsNeeded()
    {
        Fixture fixture;
        // A chain with an enabled mod in the middle: a needs b, and b needs c, with a and c
        // disabled.
        QVERIFY(fixture.addMod("a.jar.disabled", "a", {"b"}));
        QVERIFY(fixture.addMod("b.jar", "b", {"c"}));
        QVERIFY(fixture.addMod("c.jar.disabled", "c"));
        QVERIFY(fixture.load());
        // The search passes through b, which is already enabled and so not listed, and still
        // reaches c. The selected mod itself isn't listed either.
        QCOMPARE(fixture.model->getAffectedMods({fixture.row("a.jar.disabled")}, EnableAction::ENABLE),
                 QList<QModelIndex>{fixture.row("c.jar.disabled")});

        ScriptedQuestions questions({applyRelated()});
        QVERIFY(fixture.model->setResourceEnabled({fixture.row("a.jar.disabled")}, EnableAction::ENABLE));
        QCOMPARE(questions.asked().size(), 1);
        const UserQuestions::Question& question = questions.asked().first();
        QCOMPARE(question.title, "Confirm toggle");
        QCOMPARE(question.text,
                 "Toggling these mod(s) will cause changes to other mods.\n1 mod(s) will be enabled\n"
                 "Do you want to automatically apply these related changes?\nIgnoring them may break the game.");
        QCOMPARE(question.detailedText, "The following mods will be enabled:\n- C (c.jar.disabled)");
        QCOMPARE(question.extraButtons, (QStringList{"Toggle Required Mods", "Only Toggle Selected"}));
        QVERIFY(question.buttons.testFlag(UserQuestions::Cancel));
        // Index 1 is "Only Toggle Selected", so the default leaves mods alone that the user didn't
        // select.
        QCOMPARE(question.defaultExtraButton, 1);
        // Enabling renames the file without its ".disabled" ending. That happens to a and c, while
        // b keeps the name it had.
        QVERIFY(fixture.exists("a.jar") && fixture.exists("b.jar") && fixture.exists("c.jar"));
    }

    void disablingOffersWhatNeedsIt_data()
    {
        QTest::addColumn<UserQuestions::Answer>("answer");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("disabled");
        QTest::newRow("toggle required") << applyRelated() << true << QStringList{"a.jar", "b.jar", "c.jar"};
        QTest::newRow("only toggle selected") << onlySelected() << true << QStringList{"c.jar"};
        // Cancelling makes setResourceEnabled() return false, and no file is renamed, not even the
        // selected one.
        QTest::newRow("cancel") << ScriptedQuestions::button(UserQuestions::Cancel) << false << QStringList();
        // Unanswered: the box's default.
        QTest::newRow("no answer") << UserQuestions::Answer{UserQuestions::NoButton, -1, false} << true << QStringList{"c.jar"};
    }
    void disablingOffersWhatNeedsIt()
    {
        QFETCH(UserQuestions::Answer, answer);
        QFETCH(QStringList, disabled);
        Fixture fixture;
        // Mod c is needed by b directly and by a both directly and through b. The question must
        // still speak of 2 mods, so a is counted once.
        QVERIFY(fixture.addMod("a.jar", "a", {"b", "c"}));
        QVERIFY(fixture.addMod("b.jar", "b", {"c"}));
        QVERIFY(fixture.addMod("c.jar", "c"));
        QVERIFY(fixture.load());

        ScriptedQuestions questions({answer});
        QTEST(fixture.model->setResourceEnabled({fixture.row("c.jar")}, EnableAction::DISABLE), "result");
        QCOMPARE(questions.asked().size(), 1);
        QVERIFY(questions.asked().first().text.contains("\n2 mod(s) will be disabled\n"));
        // Only the beginning is compared, which leaves the order of the two names open.
        QVERIFY(questions.asked().first().detailedText.startsWith("The following mods will be disabled:\n- "));
        // All three files are checked, so a mod that was disabled without being asked for fails
        // the test as well.
        for (const QString& file : {"a.jar", "b.jar", "c.jar"})
            QCOMPARE(fixture.exists(file + ".disabled"), disabled.contains(file));
    }

    void toggleOfAnEnabledModAndOneNeedingItAsksNothing()
    {
        Fixture fixture;
        QVERIFY(fixture.addMod("d.jar.disabled", "d", {"e"}));
        QVERIFY(fixture.addMod("e.jar", "e"));
        QVERIFY(fixture.load());
        // Toggling e would disable it, but d, the one mod that needs it, is disabled already, so
        // nothing else changes.
        QVERIFY(fixture.model->getAffectedMods({fixture.row("e.jar")}, EnableAction::TOGGLE).isEmpty());
        QVERIFY(fixture.model->getAffectedMods({}, EnableAction::DISABLE).isEmpty());

        ScriptedQuestions questions;
        // TOGGLE turns each mod round by its own state: d is enabled and e is disabled in one
        // call. Both are selected, so there is no other mod to ask about, even though d needs e.
        QVERIFY(fixture.model->setResourceEnabled({fixture.row("d.jar.disabled"), fixture.row("e.jar")}, EnableAction::TOGGLE));
        QVERIFY(questions.asked().isEmpty());
        QVERIFY(fixture.exists("d.jar") && fixture.exists("e.jar.disabled"));
        // An empty selection is reported as false.
        QVERIFY(!fixture.model->setResourceEnabled({}, EnableAction::ENABLE));
    }

    void deletingARequiredModCountsAtOnce()
    {
        Fixture fixture;
        QVERIFY(fixture.addMod("a.jar", "a", {"b"}));
        QVERIFY(fixture.addMod("b.jar", "b"));
        QVERIFY(fixture.load());
        // The spy starts after load(), so it records only what the deletion causes.
        QSignalSpy changed(fixture.model.get(), &QAbstractItemModel::dataChanged);
        const QModelIndex a = fixture.row("a.jar");
        QVERIFY(fixture.model->deleteResources({fixture.row("b.jar")}));
        // There is no wait before this check: deleteResources() has to update the counts itself.
        // The row of b may go later, which is why the row count at the end is compared with a
        // retry.
        QCOMPARE(fixture.mod("a.jar")->requiresCount(), 0);
        QVERIFY(!fixture.cell("a.jar", ModFolderModel::RequiresColumn, Qt::ToolTipRole).isValid());
        // Looks for a signal covering exactly the two count columns in the row of a, which tells
        // views to repaint the numbers there.
        QVERIFY(std::any_of(changed.cbegin(), changed.cend(), [&a](const QList<QVariant>& signal) {
            return signal.at(0).toModelIndex() == a.siblingAtColumn(ModFolderModel::RequiresColumn) &&
                   signal.at(1).toModelIndex() == a.siblingAtColumn(ModFolderModel::RequiredByColumn);
        }));
        QTRY_COMPARE(fixture.model->rowCount(), 1);
    }

    // A mod without metadata of its own takes no other mod's metadata file with it.
    void deletingKeepsTheMetadataOfAModOfTheSameName()
    {
        Fixture fixture;
        QVERIFY(fixture.addMod("sodium-new.jar", "sodium"));
        // Both jars have the same id and name, but the metadata added next belongs to
        // sodium-new.jar alone.
        QVERIFY(fixture.addMod("sodium-old.jar", "sodium"));
        fixture.addMetadata(ResourceTests::metadataFor("sodium", "sodium-new.jar"));
        QVERIFY(fixture.load());
        QCOMPARE(fixture.mod("sodium-old.jar")->name(), "SODIUM");
        QVERIFY(!fixture.mod("sodium-old.jar")->metadata());
        QVERIFY(fixture.model->deleteResources({fixture.row("sodium-old.jar")}));
        QVERIFY(!fixture.exists("sodium-old.jar"));
        // The record is stored under the name both mods share, so a deletion that went by name or
        // id would have removed it.
        QVERIFY(fixture.index.exists("sodium.pw.toml"));
    }

    // The records a rescan drops leave nothing behind in the graph.
    void removedOutsideTheProgram()
    {
        Fixture fixture;
        QVERIFY(fixture.addMod("a.jar", "a", {"b"}));
        QVERIFY(fixture.addMod("b.jar", "b"));
        QVERIFY(fixture.load());
        // The file goes without the model being told, and no update() follows, so the folder
        // watcher has to notice. The next line therefore retries until the row is gone.
        QVERIFY(QFile::remove(fixture.mods.filePath("b.jar")));
        QTRY_COMPARE(fixture.model->rowCount(), 1);
        QCOMPARE(fixture.mod("a.jar")->requiresCount(), 0);
        QVERIFY(!fixture.cell("a.jar", ModFolderModel::RequiresColumn, Qt::ToolTipRole).isValid());
        // The list is asked for by mod id, not by file name.
        QVERIFY(fixture.model->requiresList("a").isEmpty());
        QVERIFY(fixture.model->getAffectedMods({fixture.row("a.jar")}, EnableAction::ENABLE).isEmpty());
    }

    void replacedByARescan()
    {
        Fixture fixture;
        QVERIFY(fixture.addMod("a.jar", "a", {"b"}));
        QVERIFY(fixture.addMod("b.jar", "b"));
        QVERIFY(fixture.load());
        // Kept only to compare addresses. The object may be gone after the rescan, so it must not
        // be dereferenced.
        const Mod* old = fixture.mod("a.jar");
        // The changed modification time is what makes the rescan replace the record. Two days is
        // far more than the time resolution of a file system.
        QVERIFY(ResourceTests::setModified(fixture.mods.filePath("a.jar"), QDateTime::currentDateTime().addDays(-2)));
        QVERIFY(fixture.rescanned());
        QVERIFY(fixture.mod("a.jar") != old);
        // The new record has to be parsed before its id and dependencies are known again.
        QVERIFY(fixture.parsed());
        // The argument is an id, while the result holds names.
        QCOMPARE(fixture.model->requiredByList("b"), QStringList{"A"});
        // The count must be 1 and not 2: the link from the replaced record may not stay beside the
        // one from its successor.
        QCOMPARE(fixture.mod("b.jar")->requiredByCount(), 1);
        QCOMPARE(fixture.mod("a.jar")->requiresCount(), 1);
    }
};

// QTEST_MAIN creates a GUI application object, or a widgets one when Qt Widgets is linked, so the
// test needs a Qt platform plugin even on a machine without a display.
QTEST_MAIN(ModFolderModelTest)
#include "ModFolderModelTest.moc"
