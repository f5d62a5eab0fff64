/*
 * Runs the parse tasks for shader packs, texture packs, world saves and data packs on small
 * archives and folders, and checks how each ends: its fail reason, logged warnings, success and
 * reaction to an abort. parseOf() builds a record together with the task that fills it, a test
 * runs the task to its end, and the results are then read from both. The outcome of the task and
 * the validity of the record are separate answers, and several tests rely on that difference.
 */
#include "resources/PackParseTask.h"

#include "../tasks/LogCapture.h"
#include "FileFixtures.h"
#include "ModJars.h"
#include "TaskFixtures.h"
#include "resources/DataPack.h"
#include "resources/LocalDataPackParseTask.h"
#include "resources/LocalShaderPackParseTask.h"
#include "resources/LocalTexturePackParseTask.h"
#include "resources/LocalWorldSaveParseTask.h"
#include "resources/ShaderPack.h"
#include "resources/TexturePack.h"
#include "resources/WorldSave.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace {

enum class Kind { Shader, Texture, World, Data };

// A record of the kind and its parse task.
struct Parse {
    // The task works on this record without owning it. Members are destroyed in reverse order, so
    // the task goes first; swapping the two would leave it with a dead record for a moment.
    std::unique_ptr<Resource> record;
    std::unique_ptr<PackParseTask> task;
};

// Builds the pair without starting the task. The 7 is an arbitrary token that failures() reads
// back from the task. Moving the pointers into the result does not move the objects, so the task's
// hold on its record stays good.
Parse parseOf(Kind kind, const QString& path)
{
    const QFileInfo file(path);
    switch (kind) {
        case Kind::Shader: {
            auto record = std::make_unique<ShaderPack>(file);
            auto task = std::make_unique<LocalShaderPackParseTask>(7, *record);
            return {std::move(record), std::move(task)};
        }
        case Kind::Texture: {
            auto record = std::make_unique<TexturePack>(file);
            auto task = std::make_unique<LocalTexturePackParseTask>(7, *record);
            return {std::move(record), std::move(task)};
        }
        case Kind::World: {
            auto record = std::make_unique<WorldSave>(file);
            auto task = std::make_unique<LocalWorldSaveParseTask>(7, *record);
            return {std::move(record), std::move(task)};
        }
        case Kind::Data: {
            auto record = std::make_unique<DataPack>(file);
            auto task = std::make_unique<LocalDataPackParseTask>(7, record.get());
            return {std::move(record), std::move(task)};
        }
    }
    return {};
}

}  // namespace

Q_DECLARE_METATYPE(Kind)

class PackParseTaskTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    // Each kind says why an archive or folder of another kind is none of its own; a plain file fails after
    // the type warning. "%1" stands for the folder.
    void failures_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("typeWarning");
        const QString neither = QStringLiteral("It is neither an archive nor a folder.");
        const QString shaders = QStringLiteral("It holds no \"shaders\" folder.");
        const char* shaderType = "Invalid type for shader pack parse task!";
        QTest::newRow("shader pack archive") << Kind::Shader << "archive" << shaders << shaderType;
        QTest::newRow("shader pack folder") << Kind::Shader << "folder" << shaders << shaderType;
        QTest::newRow("shader pack file") << Kind::Shader << "plain" << neither << shaderType;
        const char* textureType = "Invalid type for resource pack parse task!";
        // The wording depends on the container: an archive reports "File not found", a folder
        // names the full path of the missing file. Data packs below follow the same pattern with
        // pack.mcmeta.
        QTest::newRow("texture pack archive") << Kind::Texture << "archive"
                                              << "Its pack.txt could not be read: File not found" << textureType;
        QTest::newRow("texture pack folder") << Kind::Texture << "folder"
                                             << "Its pack.txt could not be read: %1/pack.txt is not a file" << textureType;
        QTest::newRow("texture pack file") << Kind::Texture << "plain" << neither << textureType;
        // World saves give one reason for all three entries, so a plain file does not get the
        // "neither" text, though it still causes the type warning.
        const char* worldType = "Invalid type for world save parse task!";
        QTest::newRow("world save archive") << Kind::World << "archive"
                                            << "this is not a world" << worldType;
        QTest::newRow("world save folder") << Kind::World << "folder"
                                           << "this is not a world" << worldType;
        QTest::newRow("world save file") << Kind::World << "plain"
                                         << "this is not a world" << worldType;
        const char* dataType = "Invalid type for data pack parse task!";
        QTest::newRow("data pack archive") << Kind::Data << "archive"
                                           << "Its pack.mcmeta could not be read: File not found" << dataType;
        QTest::newRow("data pack folder") << Kind::Data << "folder"
                                          << "Its pack.mcmeta could not be read: %1/pack.mcmeta is not a file" << dataType;
        QTest::newRow("data pack file") << Kind::Data << "plain" << neither << dataType;
    }
    void failures()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, entry);
        QFETCH(QString, reason);
        QFETCH(QString, typeWarning);
        QTemporaryDir dir;
        const QString archive = dir.filePath(QStringLiteral("other.zip"));
        QVERIFY(ModJars::write(archive, {{"readme.md", "nothing to see"}}));
        const QString folder = dir.filePath(QStringLiteral("other"));
        QVERIFY(TestSupport::writeFile(folder + QStringLiteral("/readme.md")));
        const QString plain = dir.filePath(QStringLiteral("notes.txt"));
        QVERIFY(TestSupport::writeFile(plain));
        const QString path = entry == "archive" ? archive : entry == "folder" ? folder : plain;
        // In place before the task is built, so that a warning from its constructor would count as
        // well as one from the run.
        LogCapture log;
        Parse parse = parseOf(kind, path);
        QVERIFY(TestSupport::runToEnd(*parse.task));
        // arg() is called only where there is a "%1", because Qt logs a warning of its own when
        // the placeholder is missing.
        QCOMPARE(parse.task->failReason(), reason.contains("%1") ? reason.arg(folder) : reason);
        // The warning has to come exactly once for the plain file, and not at all for an archive
        // or folder, even though those fail too.
        QCOMPARE(log.count(QtWarningMsg, typeWarning), path == plain ? 1 : 0);
        QCOMPARE(parse.task->token(), 7);
    }

    // A data pack's pack.mcmeta that is there but says nothing usable: the reason tells which.
    void unreadableMcMeta_data()
    {
        QTest::addColumn<QByteArray>("mcmeta");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not JSON") << QByteArray("{pack") << "Its pack.mcmeta is not valid JSON: ";
        // This is valid JSON, but the format stands at the top level instead of inside "pack".
        QTest::newRow("no pack object") << QByteArray(R"({"pack_format": 15})") << "Its pack.mcmeta has no \"pack\" object.";
    }
    void unreadableMcMeta()
    {
        QFETCH(QByteArray, mcmeta);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString archive = dir.filePath(QStringLiteral("broken.zip"));
        QVERIFY(ModJars::write(archive, {{"pack.mcmeta", mcmeta}}));
        Parse parse = parseOf(Kind::Data, archive);
        QVERIFY(TestSupport::runToEnd(*parse.task));
        // Only the beginning is compared, as the parser's own error text may follow the colon.
        QVERIFY2(parse.task->failReason().startsWith(reason), qPrintable(parse.task->failReason()));
    }

    // Success is the reader's word only: an empty pack.txt parses, though the pack is not valid.
    void successDoesNotAskValidity()
    {
        const QString archive = m_dir.filePath(QStringLiteral("empty-text.zip"));
        QVERIFY(ModJars::write(archive, {{"pack.txt", ""}}));
        Parse parse = parseOf(Kind::Texture, archive);
        QVERIFY(TestSupport::runToEnd(*parse.task));
        QVERIFY(parse.task->wasSuccessful());
        // A caller who wants to know whether the pack is usable therefore has to ask the record,
        // not the task.
        QVERIFY(!parse.record->valid());
    }

    void abortBeforeTheStart()
    {
        const QString valid = m_dir.filePath(QStringLiteral("shaders-valid"));
        // An empty "shaders" folder is enough to make the pack valid; the other pack lacks even
        // that.
        QVERIFY(QDir().mkpath(valid + QStringLiteral("/shaders")));
        const QString invalid = m_dir.filePath(QStringLiteral("shaders-invalid"));
        QVERIFY(QDir().mkpath(invalid));
        // The flag serves twice: it says whether the task should end as aborted and whether the
        // record should be valid. An abort shows only if the reader succeeds. For the invalid pack
        // the failure wins, with one failed signal and no aborted one.
        for (const auto& [path, aborted] : {std::pair{valid, true}, std::pair{invalid, false}}) {
            Parse parse = parseOf(Kind::Shader, path);
            QVERIFY(parse.task->canAbort());
            QVERIFY(parse.task->abort());
            // The spies are attached after abort(), so they count only what the run itself emits.
            QSignalSpy abortedSpy(parse.task.get(), &Task::aborted);
            QSignalSpy failedSpy(parse.task.get(), &Task::failed);
            QVERIFY(TestSupport::runToEnd(*parse.task));
            QCOMPARE(abortedSpy.count(), aborted ? 1 : 0);
            QCOMPARE(failedSpy.count(), aborted ? 0 : 1);
            // The reader ran either way.
            QCOMPARE(parse.record->valid(), aborted);
        }
    }

    void dataPackTaskCannotBeAborted()
    {
        const QString archive = m_dir.filePath(QStringLiteral("data.zip"));
        QVERIFY(ModJars::write(archive, {{"pack.mcmeta", R"({"pack": {"pack_format": 15}})"}}));
        Parse parse = parseOf(Kind::Data, archive);
        QVERIFY(!parse.task->canAbort());
        // The refused abort must leave no trace: the task then runs normally, succeeds and fills
        // in format 15.
        QVERIFY(!parse.task->abort());
        QVERIFY(TestSupport::runToEnd(*parse.task));
        QVERIFY(parse.task->wasSuccessful());
        // The cast is sound because parseOf() makes a DataPack for Kind::Data.
        QCOMPARE(static_cast<DataPack&>(*parse.record).packFormat(), 15);
    }
};

// The tasks and records need no GUI application, so a QCoreApplication is enough to run them.
QTEST_GUILESS_MAIN(PackParseTaskTest)
#include "PackParseTaskTest.moc"
