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
    std::unique_ptr<Resource> record;
    std::unique_ptr<PackParseTask> task;
};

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
    void failures_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("typeWarning");
        QTest::newRow("shader pack") << Kind::Shader << "this is not a shader pack"
                                     << "Invalid type for shader pack parse task!";
        QTest::newRow("texture pack") << Kind::Texture << "this is not a texture pack"
                                      << "Invalid type for resource pack parse task!";
        QTest::newRow("world save") << Kind::World << "this is not a world"
                                    << "Invalid type for world save parse task!";
        QTest::newRow("data pack") << Kind::Data << "process failed"
                                   << "Invalid type for data pack parse task!";
    }
    // An archive and a folder of the wrong kind fail alike; a plain file fails after the type warning.
    void failures()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, reason);
        QFETCH(QString, typeWarning);
        const QString archive = m_dir.filePath(QStringLiteral("other.zip"));
        QVERIFY(ModJars::write(archive, {{"readme.md", "nothing to see"}}));
        const QString folder = m_dir.filePath(QStringLiteral("other"));
        QVERIFY(TestSupport::writeFile(folder + QStringLiteral("/readme.md")));
        const QString plain = m_dir.filePath(QStringLiteral("notes.txt"));
        QVERIFY(TestSupport::writeFile(plain));
        for (const QString& path : {archive, folder, plain}) {
            LogCapture log;
            Parse parse = parseOf(kind, path);
            QVERIFY(TestSupport::runToEnd(*parse.task));
            QCOMPARE(parse.task->failReason(), reason);
            QCOMPARE(log.count(QtWarningMsg, typeWarning), path == plain ? 1 : 0);
            QCOMPARE(parse.task->token(), 7);
        }
    }

    // Success is the reader's word only: an empty pack.txt parses, though the pack is not valid.
    void successDoesNotAskValidity()
    {
        const QString archive = m_dir.filePath(QStringLiteral("empty-text.zip"));
        QVERIFY(ModJars::write(archive, {{"pack.txt", ""}}));
        Parse parse = parseOf(Kind::Texture, archive);
        QVERIFY(TestSupport::runToEnd(*parse.task));
        QVERIFY(parse.task->wasSuccessful());
        QVERIFY(!parse.record->valid());
    }

    void abortBeforeTheStart()
    {
        const QString valid = m_dir.filePath(QStringLiteral("shaders-valid"));
        QVERIFY(QDir().mkpath(valid + QStringLiteral("/shaders")));
        const QString invalid = m_dir.filePath(QStringLiteral("shaders-invalid"));
        QVERIFY(QDir().mkpath(invalid));
        for (const auto& [path, aborted] : {std::pair{valid, true}, std::pair{invalid, false}}) {
            Parse parse = parseOf(Kind::Shader, path);
            QVERIFY(parse.task->canAbort());
            QVERIFY(parse.task->abort());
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
        QVERIFY(!parse.task->abort());
        QVERIFY(TestSupport::runToEnd(*parse.task));
        QVERIFY(parse.task->wasSuccessful());
        QCOMPARE(static_cast<DataPack&>(*parse.record).packFormat(), 15);
    }
};

QTEST_GUILESS_MAIN(PackParseTaskTest)
#include "PackParseTaskTest.moc"
