/*
 * Checks how a Modrinth version object becomes an IndexedVersion: which file is picked from its
 * list, which hash is taken from that file, and how names, loaders, types and dependencies are
 * translated. The tests build their input with version() and file(), then pass it through read(),
 * which returns either a record or an error text. Three outcomes are kept apart: a filled record,
 * a successful but blank record whose ids are invalid, and an error. The last test runs a recorded
 * API answer through the same path.
 */
#include "platforms/ModrinthVersionReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "../tasks/LogCapture.h"
#include "FileFixtures.h"
#include "TestSupport.h"

using ModPlatform::DependencyType;
using ModPlatform::IndexedVersion;
using ModPlatform::IndexedVersionType;

namespace {

// Builds an entry for the files list whose address ends in its name, which lets a test follow the
// chosen file into the record. It carries a sha1 hash and no sha512.
QJsonObject file(const QString& name, bool primary)
{
    return QJsonObject{
        {"filename", name}, {"primary", primary}, {"url", "https://cdn.example/" + name}, {"hashes", QJsonObject{{"sha1", "x"}}}};
}

// A version object that reads; each test changes what it is about.
QJsonObject version(const QJsonObject& changes = {})
{
    QJsonObject obj{
        {"project_id", "AABBCCDD"},
        {"id", "v1"},
        {"date_published", "2024-01-02T10:00:00Z"},
        {"game_versions", QJsonArray{"1.20.1"}},
        {"loaders", QJsonArray{"fabric"}},
        {"name", "Example 1.0"},
        {"version_number", "1.0"},
        {"version_type", "release"},
        {"files", QJsonArray{file("example.jar", true)}},
    };
    // Each change replaces the whole value of its key, so passing "files" drops example.jar
    // altogether. Keys can't be taken out this way; tests that need one missing call remove() on
    // the result.
    for (auto it = changes.begin(); it != changes.end(); ++it)
        obj.insert(it.key(), it.value());
    return obj;
}

// The defaults ask for sha512 and no particular file name. Since file() offers sha1 alone, a plain
// read(version()) already goes through the fallback to another hash type.
std::expected<IndexedVersion, QString> read(const QJsonObject& obj, const QString& hashType = "sha512", const QString& fileName = {})
{
    return Modrinth::loadIndexedPackVersion(obj, hashType, fileName);
}

}  // namespace

class ModrinthVersionReaderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fields()
    {
        QJsonObject sized = file("example.jar", true);
        sized.insert("size", 716022);
        // "ALPHA" is in upper case on purpose: the version type is matched without regard to case,
        // unlike the project type in the project reader.
        const auto result = read(version(
            {{"changelog", "Fixed"}, {"version_type", "ALPHA"}, {"date_published", "2023-12-31T23:59:59Z"}, {"files", QJsonArray{sized}}}));
        QVERIFY2(result, qPrintable(TestSupport::errorOf(result)));
        QCOMPARE(result->addonId, QVariant("AABBCCDD"));
        QCOMPARE(result->fileId, QVariant("v1"));
        QCOMPARE(result->date, "2023-12-31T23:59:59Z");
        QCOMPARE(result->version, "Example 1.0");
        QCOMPARE(result->versionNumber, "1.0");
        QCOMPARE(result->versionType, IndexedVersionType::Alpha);
        QCOMPARE(result->changelog, "Fixed");
        QCOMPARE(result->downloadUrl, "https://cdn.example/example.jar");
        // The size is compared as qint64 because QCOMPARE wants both sides to have the same type.
        QCOMPARE(result->fileSize, qint64(716022));
        // Nothing in the object speaks of a side, and the reader leaves it at NONE instead of
        // guessing one from the loaders.
        QCOMPARE(result->side, ModPlatform::Side::NONE);
        QVERIFY(!result->isSelected);
    }

    void gameVersions_data()
    {
        QTest::addColumn<QJsonArray>("gameVersions");
        QTest::addColumn<QStringList>("mcVersion");
        // Each game version gives two entries, a readable name followed by the raw one.
        // "1.19-pre3" becomes "1.19 Pre-Release 3" and "1.19-pre3", while "1.20.1" reads the same
        // both ways and so appears twice.
        QTest::newRow("release and pre-release")
            << QJsonArray{"1.20.1", "1.19-pre3"} << QStringList{"1.20.1", "1.20.1", "1.19 Pre-Release 3", "1.19-pre3"};
        // A release candidate just has its dash turned into a space for the readable name.
        QTest::newRow("release candidate") << QJsonArray{"1.16-rc1"} << QStringList{"1.16 rc1", "1.16-rc1"};
        QTest::newRow("snapshot") << QJsonArray{"23w13a"} << QStringList{"23w13a", "23w13a"};
    }
    void gameVersions()
    {
        QFETCH(QJsonArray, gameVersions);
        QFETCH(QStringList, mcVersion);
        const auto result = read(version({{"game_versions", gameVersions}}));
        QVERIFY2(result, qPrintable(TestSupport::errorOf(result)));
        QCOMPARE(result->mcVersion, mcVersion);
    }

    void loadersAndTypes()
    {
        // "paper" adds no loader and causes no error, and since the loaders form a set, "Fabric"
        // can't add a second entry beside "fabric". An unfamiliar version type likewise becomes
        // Unknown and doesn't fail the read.
        const auto result = read(version({{"loaders", QJsonArray{"fabric", "quilt", "Fabric", "paper"}}, {"version_type", "snapshot"}}));
        QVERIFY2(result, qPrintable(TestSupport::errorOf(result)));
        QCOMPARE(result->loaders, (QSet<ModLoaderType>{ModLoaderType::Fabric, ModLoaderType::Quilt}));
        QCOMPARE(result->versionType, IndexedVersionType::Unknown);
    }

    void dependencies()
    {
        // The second type ends in a space, so it doesn't match "required". The dependency is kept
        // with type UNKNOWN rather than dropped, which is why three entries are expected.
        const auto result = read(version({{"dependencies", QJsonArray{
                                                               QJsonObject{{"version_id", "abc"}, {"dependency_type", "required"}},
                                                               QJsonObject{{"project_id", "P7dR8mSH"}, {"dependency_type", "required "}},
                                                               QJsonObject{{"project_id", "x"}, {"dependency_type", "incompatible"}},
                                                           }}}));
        QVERIFY2(result, qPrintable(TestSupport::errorOf(result)));
        QCOMPARE(result->dependencies.size(), 3);
        const auto& first = result->dependencies[0];
        QCOMPARE(first.addonId, QVariant(QString()));
        // A dependency given by version alone gets an empty string as its project id, not an
        // invalid QVariant, so isValid() can't be used to tell that the id is missing.
        QVERIFY(first.addonId.isValid());
        QCOMPARE(first.version, "abc");
        QCOMPARE(first.type, DependencyType::REQUIRED);
        QCOMPARE(result->dependencies[1].type, DependencyType::UNKNOWN);
        QCOMPARE(result->dependencies[2].type, DependencyType::INCOMPATIBLE);
    }

    void fileChoice_data()
    {
        QTest::addColumn<QJsonArray>("files");
        QTest::addColumn<QString>("preferredName");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("isPreferred");
        // Files are tried in order until one is primary or, if a name was asked for, has that text
        // in its name. Here A is passed over and B ends the search, so C doesn't replace it.
        QTest::newRow("the primary one") << QJsonArray{file("A", false), file("B", true), file("C", false)} << ""
                                         << "B" << true;
        // When nothing ends the search the last file tried is kept, and it doesn't count as
        // preferred.
        QTest::newRow("none primary: the last") << QJsonArray{file("A", false), file("B", false), file("C", false)} << ""
                                                << "C" << false;
        QTest::newRow("first primary") << QJsonArray{file("A", true), file("B", false)} << ""
                                       << "A" << true;
        // A lone file is preferred even though it isn't marked primary, as there is nothing else
        // to choose.
        QTest::newRow("single file") << QJsonArray{file("A", false)} << ""
                                     << "A" << true;
        // Position decides between the two rules: the forge file comes first and is primary, so
        // the search ends before the file matching "fabric" is reached.
        QTest::newRow("primary before the name") << QJsonArray{file("mod-forge.jar", true), file("mod-fabric.jar", false)} << "fabric"
                                                 << "mod-forge.jar" << true;
        // Here the name match comes first and ends the search. It isn't primary and isn't alone,
        // so isPreferred is false although the right file was found.
        QTest::newRow("by name, not preferred") << QJsonArray{file("mod-fabric.jar", false), file("mod-forge.jar", true)} << "fabric"
                                                << "mod-fabric.jar" << false;
        // Characters that file systems may refuse become dashes one for one: the colon and the
        // question mark in "a:b?.jar" give "a-b-.jar".
        QTest::newRow("forbidden characters") << QJsonArray{file("a:b?.jar", true)} << ""
                                              << "a-b-.jar" << true;
        // Both slashes are replaced as well, so the result is one plain file name and not a path
        // upwards.
        QTest::newRow("no way out of the folder") << QJsonArray{file("../../x.jar", true)} << ""
                                                  << "..-..-x.jar" << true;
    }
    void fileChoice()
    {
        QFETCH(QJsonArray, files);
        QFETCH(QString, preferredName);
        QFETCH(QString, fileName);
        QFETCH(bool, isPreferred);
        const auto result = read(version({{"files", files}}), "sha512", preferredName);
        QVERIFY2(result, qPrintable(TestSupport::errorOf(result)));
        QCOMPARE(result->fileName, fileName);
        QCOMPARE(result->isPreferred, isPreferred);
    }

    void hashChoice_data()
    {
        QTest::addColumn<QString>("preferred");
        QTest::addColumn<QJsonObject>("hashes");
        QTest::addColumn<QString>("hash");
        QTest::addColumn<QString>("hashType");
        QTest::newRow("preferred present") << "sha512" << QJsonObject{{"sha1", "x"}, {"sha512", "y"}} << "y"
                                           << "sha512";
        // The wanted sha512 is missing, so sha1 is used instead, and hashType reports what was
        // really taken. Code that verifies a download has to go by hashType, not by the type it
        // asked for.
        QTest::newRow("next of the platform") << "sha512" << QJsonObject{{"sha1", "x"}} << "x"
                                              << "sha1";
        // The fallback works in the other direction too: asking for sha1 finds sha512.
        QTest::newRow("platform order after the preferred") << "sha1" << QJsonObject{{"sha512", "y"}} << "y"
                                                            << "sha512";
        // md5 isn't among the types tried, so both members stay empty and the read still succeeds.
        // A caller has to allow for a record without a hash.
        QTest::newRow("none known") << "sha512" << QJsonObject{{"md5", "z"}} << ""
                                    << "";
    }
    void hashChoice()
    {
        QFETCH(QString, preferred);
        QFETCH(QJsonObject, hashes);
        QFETCH(QString, hash);
        QFETCH(QString, hashType);
        QJsonObject chosen = file("a.jar", true);
        // Replaces the hashes object as a whole; otherwise the sha1 from file() would remain and
        // the last row would find it.
        chosen["hashes"] = hashes;
        const auto result = read(version({{"files", QJsonArray{chosen}}}), preferred);
        QVERIFY2(result, qPrintable(TestSupport::errorOf(result)));
        QCOMPARE(result->hash, hash);
        QCOMPARE(result->hashType, hashType);
    }

    void emptyRecords_data()
    {
        QTest::addColumn<QJsonObject>("obj");
        QJsonObject noFiles = version({{"game_versions", QJsonArray{}}});
        // The member has to be removed after building, since version() always puts one in. This
        // row then lacks the files key altogether, which differs from the empty list in the next
        // row.
        noFiles.remove("files");
        QTest::newRow("no game versions, no files member") << noFiles;
        QTest::newRow("empty files") << version({{"files", QJsonArray{}}});
        // A chosen file without an address leads to a blank record, not an error, while a missing
        // file name is an error in errors_data.
        QTest::newRow("chosen file without an address, nor hashes")
            << version({{"files", QJsonArray{QJsonObject{{"filename", "a.jar"}, {"primary", true}}}}});
    }
    void emptyRecords()
    {
        QFETCH(QJsonObject, obj);
        LogCapture log;
        const auto result = read(obj);
        QVERIFY2(result, qPrintable(TestSupport::errorOf(result)));
        // An invalid fileId marks the blank record. Testing the result alone isn't enough for a
        // caller, since these reads count as successful.
        QVERIFY(!result->fileId.isValid());
        QVERIFY(!result->addonId.isValid());
        // In the last two rows the input does name "1.20.1", so an empty list here shows that a
        // fresh record is returned and not one filled halfway.
        QVERIFY(result->mcVersion.isEmpty());
        // True even though no file was chosen, so isPreferred means nothing until the ids have
        // been checked.
        QVERIFY(result->isPreferred);
    }

    void emptyFilesAreReported()
    {
        LogCapture log;
        // The read has to succeed and log its warning exactly once, with the capture already in
        // place.
        QVERIFY(read(version({{"files", QJsonArray{}}})));
        QCOMPARE(log.count(QtWarningMsg, "Modrinth returned an unexpected empty list of files:"), 1);
    }

    void errors_data()
    {
        QTest::addColumn<QJsonObject>("obj");
        QTest::addColumn<QString>("error");
        QJsonObject noGameVersions = version();
        noGameVersions.remove("game_versions");
        QTest::newRow("no game versions") << noGameVersions << "'game_versions' is missing from its parent object";
        // A null isn't treated like a missing key: version() has no changelog and reads well, but
        // a changelog that is present has to be a string.
        QTest::newRow("null changelog") << version({{"changelog", QJsonValue::Null}}) << "'changelog' is not a string";
        // A missing type is an error, whereas a type with an unfamiliar text becomes UNKNOWN as in
        // dependencies().
        QTest::newRow("dependency without a type") << version({{"dependencies", QJsonArray{QJsonObject{{"project_id", "x"}}}}})
                                                   << "'dependency_type' is missing from its parent object";
        QTest::newRow("file looked at without a name") << version({{"files", QJsonArray{QJsonObject{{"primary", true}}, file("b", false)}}})
                                                       << "'filename' is missing from its parent object";
        // The flag is required even for a lone file, which would be chosen whatever its value.
        QTest::newRow("chosen file without primary")
            << version({{"files", QJsonArray{QJsonObject{{"filename", "a"}, {"url", "u"}, {"hashes", QJsonObject{}}}}}})
            << "'primary' is missing from its parent object";
        QJsonObject numberHash = file("a", true);
        // A hash of the wrong kind stops the read with an error; the fallback to another type is
        // for a hash that is absent.
        numberHash["hashes"] = QJsonObject{{"sha512", 5}};
        QTest::newRow("preferred hash not a string") << version({{"files", QJsonArray{numberHash}}}) << "'sha512' is not a string";
        QTest::newRow("version type not a string") << version({{"version_type", 1}}) << "'version_type' is not a string";
    }
    void errors()
    {
        QFETCH(QJsonObject, obj);
        QFETCH(QString, error);
        const auto result = read(obj);
        // Checked first because error() may be called just on a failed result.
        QVERIFY(!result);
        QCOMPARE(result.error(), error);
    }

    void realDependencyAnswer()
    {
        const QJsonObject answer =
            QJsonDocument::fromJson(TestSupport::readFile(TestSupport::fixturePath("real/api/modrinth/get-project-dependencies.json")))
                .object();
        const QJsonArray versions = answer.value("versions").toArray();
        // Keeps the loop from passing on an empty list and makes sure chosen[0] exists below.
        QCOMPARE(versions.size(), 9);
        QList<IndexedVersion> chosen;
        for (const QJsonValue& value : versions) {
            const auto result = read(value.toObject());
            QVERIFY2(result, qPrintable(TestSupport::errorOf(result)));
            // These versions may list source archives beside the mod itself, and choosing one
            // would give the user a file that can't be loaded. The name is passed as the message
            // to show which one was picked.
            QVERIFY2(!result->fileName.endsWith("-sources.jar"), qPrintable(result->fileName));
            chosen.append(*result);
        }
        QCOMPARE(chosen[0].fileId, QVariant("vgceLbdH"));
        QCOMPARE(chosen[0].versionNumber, "mc1.20-0.4.10");
        QCOMPARE(chosen[0].fileName, "sodium-fabric-mc1.20-0.4.10+build.27.jar");
        QVERIFY(chosen[0].isPreferred);
        // Two game versions give four entries, a readable and a raw name for each, here alike.
        QCOMPARE(chosen[0].mcVersion, (QStringList{"1.20", "1.20", "1.20.1", "1.20.1"}));
        QCOMPARE(
            std::count_if(chosen.begin(), chosen.end(), [](const IndexedVersion& v) { return v.versionType == IndexedVersionType::Alpha; }),
            1);
    }
};

// Runs the tests with a QCoreApplication and no GUI. The .moc include has to follow the class, as
// the generated code needs its full definition.
QTEST_GUILESS_MAIN(ModrinthVersionReaderTest)
#include "ModrinthVersionReaderTest.moc"
