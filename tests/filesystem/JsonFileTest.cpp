/*
 * Writes JSON into a temporary folder, reads it back through the Json helpers and compares their
 * error texts with those the FS functions give for the same path, so only the wording added by
 * Json is spelled out here.
 */
#include "filesystem/JsonFile.h"

#include "filesystem/FileIO.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

// An empty text stands for success, so comparing with an expected message also fails when the call
// succeeds.
template <typename T>
QString errorOf(const std::expected<T, QString>& result)
{
    return result ? QString() : result.error();
}

}  // namespace

class JsonFileTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void filesAreReadAndWritten()
    {
        QTemporaryDir dir;
        // Neither new nor folder exists yet, so the write has to create both.
        const QString file = dir.filePath(QStringLiteral("new/folder/pack.json"));
        const QJsonObject pack{{"name", "Pack"}, {"files", QJsonArray{1, 2}}};
        QVERIFY(Json::write(pack, file));
        QVERIFY(FS::read(file)->contains("\n    \"name\""));  // indented
        QCOMPARE(*Json::requireObject(file), pack);
        QVERIFY(Json::write(QJsonArray{"x"}, file));
        // An array parses as a document but is refused as an object, under the name given by the
        // caller.
        QCOMPARE(errorOf(Json::requireObject(file, QStringLiteral("Pack manifest"))), QStringLiteral("Pack manifest is not an object"));

        const QString missing = dir.filePath(QStringLiteral("missing.json"));
        const QString error = errorOf(Json::requireDocument(missing, QStringLiteral("Pack manifest")));
        QCOMPARE(error, QStringLiteral("Pack manifest: Error reading file: ") + FS::read(missing).error());

        // A folder in the way: the writer's message, unchanged.
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("occupied/x"))));
        const QString occupied = dir.filePath(QStringLiteral("occupied"));
        QCOMPARE(Json::write(pack, occupied).error(), FS::write(occupied, "{}").error());
    }
};

QTEST_GUILESS_MAIN(JsonFileTest)
#include "JsonFileTest.moc"
