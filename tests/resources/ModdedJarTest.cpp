/*
 * Checks how jar mods are merged with a game jar, and what is left on disk when merging fails. One
 * game jar is built up front and shared by the tests. Data rows describe mods that are written to
 * a fresh temporary folder, wrapped as Mod objects and passed to createModdedJar as raw pointers.
 * The merged jar is read back as "path=content" strings and compared as a list, so order and
 * repeated names count too.
 */
#include "resources/ModdedJar.h"

#include "archive/ArchiveReader.h"
#include "resources/Mod.h"

#include "ArchiveFixtures.h"
#include "FileFixtures.h"
#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace ArchiveFixtures;
using TVSZip::ArchiveReader;

namespace {

// One jar mod to make: a zip of entries, a single file, or a folder of files ("path=content").
struct JarMod {
    // Zip and Folder split each item of contents into path and content; File takes only the first
    // item, as the raw text of the file.
    enum Kind { Zip, File, Folder };
    QString fileName;
    Kind kind = Zip;
    QStringList contents;
};

// What the game jar contributes when no mod replaces anything: its entries in jar order, without
// those under META-INF. Rows append it after the mods' entries, since mods are written first.
const QStringList GameEntries{"net/Game.class=game", "assets/a.png=png", "shared.class=game shared"};

QList<Entry> zipEntries(const QStringList& contents)
{
    QList<Entry> entries;
    // Only the first '=' separates path from content, so "x.class=1" gives x.class holding 1, and
    // content may itself contain '='.
    for (const QString& content : contents)
        entries << makeFile(content.section('=', 0, 0).toUtf8(), content.section('=', 1).toUtf8());
    return entries;
}

}  // namespace

// Lets QList<JarMod> be a test data column; the macro has to stand at global scope, outside the
// unnamed namespace.
Q_DECLARE_METATYPE(JarMod)

class ModdedJarTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_gameJar;

    // The mods, made in a fresh folder, in list order.
    std::vector<std::unique_ptr<Mod>> makeMods(const QString& folder, const QList<JarMod>& jarMods)
    {
        std::vector<std::unique_ptr<Mod>> mods;
        for (const JarMod& jarMod : jarMods) {
            const QString path = QDir(folder).filePath(jarMod.fileName);
            if (jarMod.kind == JarMod::Zip) {
                write(path, zipEntries(jarMod.contents));
            } else if (jarMod.kind == JarMod::File) {
                // With empty contents, value(0) yields an empty string rather than reading out of
                // range, so the gone.jar row still gets a file to list.
                TestSupport::writeFile(path, jarMod.contents.value(0).toUtf8());
            } else {
                for (const QString& content : jarMod.contents)
                    TestSupport::writeFile(QDir(path).filePath(content.section('=', 0, 0)), content.section('=', 1).toUtf8());
            }
            mods.push_back(std::make_unique<Mod>(QFileInfo(path)));
        }
        return mods;
    }

    // The pointers own nothing: the vector from makeMods must outlive the list and the call it is
    // passed to.
    static QList<Mod*> pointers(const std::vector<std::unique_ptr<Mod>>& mods)
    {
        QList<Mod*> list;
        for (const auto& mod : mods)
            list << mod.get();
        return list;
    }

private slots:
    void initTestCase()
    {
        m_gameJar = m_dir.filePath("game.jar");
        // The META-INF entries are here to be dropped; the other three stand in the same order as
        // in GameEntries.
        write(m_gameJar, {makeFolder("META-INF/"), makeFile("META-INF/MANIFEST.MF", "manifest"), makeFile("net/Game.class", "game"),
                          makeFile("assets/a.png", "png"), makeFile("META-INF/SIG.SF", "sig"), makeFile("shared.class", "game shared")});
    }

    void mergesTheMods_data()
    {
        QTest::addColumn<QList<JarMod>>("mods");
        QTest::addColumn<QStringList>("entries");
        const auto zip = [](const QString& name, const QStringList& contents) { return JarMod{name, JarMod::Zip, contents}; };

        QTest::newRow("no jar mods") << QList<JarMod>() << GameEntries;
        QTest::newRow("a later zip mod wins") << QList<JarMod>{zip("m1.zip", {"x.class=1"}), zip("m2.jar", {"x.class=2", "y.class=y"})}
                                              << QStringList{"x.class=2", "y.class=y"} + GameEntries;
        QTest::newRow("a mod replaces a game entry") << QList<JarMod>{zip("m1.zip", {"shared.class=mod"})}
                                                     << QStringList{"shared.class=mod", "net/Game.class=game", "assets/a.png=png"};
        // Only the game's own META-INF entries are dropped; those of a mod are copied.
        QTest::newRow("a mod's signature stays")
            << QList<JarMod>{zip("m1.zip", {"META-INF/MOD.SF=mod sig"})} << QStringList{"META-INF/MOD.SF=mod sig"} + GameEntries;
        QTest::newRow("a disabled mod is left out") << QList<JarMod>{zip("m1.zip.disabled", {"x.class=1"})} << GameEntries;
        // The zip is last in the list but its entry is expected first: mods are handled from last
        // to first. The single file is still added, so two entries share the name extra.cfg.
        QTest::newRow("a single file after a zip mod wrote its name")
            << QList<JarMod>{JarMod{"extra.cfg", JarMod::File, {"file"}}, zip("m.zip", {"extra.cfg=zip"})}
            << QStringList{"extra.cfg=zip", "extra.cfg=file"} + GameEntries;
        QTest::newRow("a folder mod") << QList<JarMod>{JarMod{"extra", JarMod::Folder, {"a/b.class=b"}}}
                                      << QStringList{"extra/a/b.class=b"} + GameEntries;
        // Unlike shared.class from a zip mod, net/Game.class from a folder mod leaves the game's
        // entry in place, so the jar lists that name twice.
        QTest::newRow("a folder mod's names do not hide game entries")
            << QList<JarMod>{JarMod{"net", JarMod::Folder, {"Game.class=folder"}}} << QStringList{"net/Game.class=folder"} + GameEntries;
        // The zip is handled first, so the folder's a.class is skipped as already written, while
        // b.class is still added.
        QTest::newRow("a folder mod's file a later zip mod wrote")
            << QList<JarMod>{JarMod{"extra", JarMod::Folder, {"a.class=folder", "b.class=b"}}, zip("m.zip", {"extra/a.class=zip"})}
            << QStringList{"extra/a.class=zip", "extra/b.class=b"} + GameEntries;
    }
    void mergesTheMods()
    {
        QFETCH(QList<JarMod>, mods);
        QFETCH(QStringList, entries);
        QTemporaryDir folder;
        const auto made = makeMods(folder.path(), mods);
        const QString target = folder.filePath("bin/minecraft.jar");
        QVERIFY(QDir().mkpath(folder.filePath("bin")));
        const auto result = TVSZip::createModdedJar(m_gameJar, target, pointers(made));
        QVERIFY2(result, qPrintable(TestSupport::errorOf(result)));
        QCOMPARE(readEntries(target), entries);
    }

    void failuresLeaveNoJar_data()
    {
        QTest::addColumn<QList<JarMod>>("mods");
        QTest::addColumn<bool>("damagedGame");
        QTest::addColumn<QString>("error");
        QTest::newRow("litemod") << QList<JarMod>{JarMod{"Foo.litemod", JarMod::Zip, {"a=a"}}} << false
                                 << "Failed to add unknown mod type Foo.litemod to the jar.";
        QTest::newRow("mod file gone since it was listed")
            << QList<JarMod>{JarMod{"gone.jar", JarMod::File, {}}} << false << "Failed to add gone.jar to the jar: ";
        QTest::newRow("damaged zip mod") << QList<JarMod>{JarMod{"broken.jar", JarMod::File, {"not a zip at all, just some text"}}} << false
                                         << "Failed to add broken.jar to the jar: ";
        QTest::newRow("damaged game jar") << QList<JarMod>() << true << "Failed to insert minecraft.jar contents: ";
    }
    void failuresLeaveNoJar()
    {
        QFETCH(QList<JarMod>, mods);
        QFETCH(bool, damagedGame);
        QFETCH(QString, error);
        QTemporaryDir folder;
        const auto made = makeMods(folder.path(), mods);
        // Removed only after makeMods, so the Mod was built while the file existed and the loss
        // shows up during merging.
        if (!mods.isEmpty() && mods.first().fileName == "gone.jar")
            QVERIFY(QFile::remove(folder.filePath("gone.jar")));
        QString game = m_gameJar;
        if (damagedGame)
            game = damagedCases(folder.path()).value(1).path;
        const QString target = folder.filePath("minecraft.jar");
        const auto result = TVSZip::createModdedJar(game, target, pointers(made));
        QVERIFY(!result);
        QVERIFY2(result.error().startsWith(error), qPrintable(result.error()));
        QVERIFY(!QFileInfo::exists(target));
    }

    // What cannot be opened for writing is not this run's to delete, least of all a folder.
    void unopenableTarget()
    {
        QTemporaryDir folder;
        // A folder with a file in it stands where the jar should go, so opening the target for
        // writing fails; keep.txt shows that the folder survived.
        QVERIFY(TestSupport::writeFile(folder.filePath("minecraft.jar/keep.txt"), "kept"));
        const auto result = TVSZip::createModdedJar(m_gameJar, folder.filePath("minecraft.jar"), {});
        QVERIFY2(result.error().startsWith(QStringLiteral("Could not open minecraft.jar for modding: ")), qPrintable(result.error()));
        QCOMPARE(TestSupport::readFile(folder.filePath("minecraft.jar/keep.txt")), QByteArray("kept"));
    }
};

QTEST_GUILESS_MAIN(ModdedJarTest)
#include "ModdedJarTest.moc"
