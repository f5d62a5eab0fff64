// The record of a file the user supplies by hand: its debug print and the rules that match a found file to it.

#include "modpacks/BlockedMod.h"

#include <QDebug>
#include <QTest>

namespace {

// websiteUrl and targetFolder get the same values for each record, because matching is tested on
// name, hash and the matched flag. localPath keeps its default, which debugPrint expects to print
// as an empty string.
BlockedMod record(const QString& name, const QString& hash, bool matched = false)
{
    BlockedMod mod;
    mod.name = name;
    mod.websiteUrl = QStringLiteral("page/download/7");
    mod.hash = hash;
    mod.matched = matched;
    mod.targetFolder = QStringLiteral("mods");
    return mod;
}

}  // namespace

// Works on records in memory: the matching functions get a list and return an index into it, the
// marking functions change the record they are given. The paths are plain text and no file is
// made.
class BlockedModTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void debugPrint()
    {
        const BlockedMod mod = record(QStringLiteral("a.jar"), QStringLiteral("ab12"));
        QString plain;
        QDebug(&plain).nospace() << mod;
        QCOMPARE(plain, QStringLiteral(R"({ name: "a.jar", websiteUrl: "page/download/7", hash: "ab12", matched: false, localPath: ""})"));

        QString spaced;
        {
            // The inner scope ends the stream before spaced is read, so the text is complete. The
            // operator must leave automatic spacing on as it found it, which is why the output
            // ends with a space after the brace.
            QDebug debug(&spaced);
            debug << mod;
            QCOMPARE(debug.autoInsertSpaces(), true);
        }
        QVERIFY2(spaced.endsWith(QStringLiteral("\"\"} ")), qPrintable(spaced));
    }

    // byName and byHash are indexes into the list built in matchingAFoundFile, -1 for no match.
    // Name matching ignores case but takes only unmatched records without a hash; namedLike is
    // wider and also accepts matched ones.
    void matchingAFoundFile_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("hash");
        QTest::addColumn<int>("byName");
        QTest::addColumn<int>("byHash");
        QTest::addColumn<bool>("namedLike");
        QTest::newRow("same name in other case, no hash to check") << "CREATE-1.0.JAR"
                                                                   << "" << 0 << -1 << true;
        // A loose name leads to hashing only, even for a record without hash.
        QTest::newRow("loosely the same name") << "create_1 0+jar"
                                               << "" << -1 << -1 << true;
        QTest::newRow("named like a record with a hash: the hash decides") << "jei.jar"
                                                                           << "abc" << -1 << 1 << true;
        // ABC fits records 1 (abc) and 2 (ABC) alike, and the first of them is returned. The
        // file's own name plays no part.
        QTest::newRow("hash in other case, any name") << "download (1).jar"
                                                      << "ABC" << -1 << 1 << false;
        // Record 3 has this name but is already matched, so byName stays -1, while the hash def
        // finds DEF of record 4.
        QTest::newRow("a matched record is passed over") << "done.jar"
                                                         << "def" << -1 << 4 << true;
        QTest::newRow("named like a matched record") << "done.jar"
                                                     << "" << -1 << -1 << true;
        QTest::newRow("no hash, no name") << "unknown.jar"
                                          << "" << -1 << -1 << false;
    }
    void matchingAFoundFile()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, hash);
        QFETCH(int, byName);
        QFETCH(int, byHash);
        QFETCH(bool, namedLike);
        const QList<BlockedMod> mods{
            record(QStringLiteral("Create-1.0.jar"), QString()),           record(QStringLiteral("jei.jar"), QStringLiteral("abc")),
            record(QStringLiteral("jei-copy.jar"), QStringLiteral("ABC")), record(QStringLiteral("done.jar"), QString(), true),
            record(QStringLiteral("late.jar"), QStringLiteral("DEF")),     record(QStringLiteral("twin.jar"), QStringLiteral("def"), true)};
        QCOMPARE(BlockedMods::matchByName(mods, fileName), byName);
        QCOMPARE(BlockedMods::namedLike(mods, fileName), namedLike);
        QCOMPARE(BlockedMods::matchByHash(mods, hash), byHash);
    }

    void movedOnlyFromTheDownloadsFolder_data()
    {
        QTest::addColumn<bool>("moveFromDownloads");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("move");
        QTest::newRow("in the downloads folder") << true << "/home/me/Downloads/a.jar" << true;
        QTest::newRow("below it") << true << "/home/me/Downloads/mods/a.jar" << true;
        // The text /home/me/Downloads is a prefix of this path too, so the folder test has to
        // respect the separator after the folder's name.
        QTest::newRow("a neighbour whose name begins the same") << true << "/home/me/Downloads2/a.jar" << false;
        QTest::newRow("a neighbour of a similar name") << true << "/home/me/Downloads-old/a.jar" << false;
        QTest::newRow("elsewhere") << true << "/tmp/a.jar" << false;
        QTest::newRow("moving switched off") << false << "/home/me/Downloads/a.jar" << false;
    }
    void movedOnlyFromTheDownloadsFolder()
    {
        QFETCH(bool, moveFromDownloads);
        QFETCH(QString, path);
        QFETCH(bool, move);
        BlockedMod mod = record(QStringLiteral("a.jar"), QString());
        // The record is matched wherever the file lies; the folder and the switch decide move
        // alone. markMissing must then take back both the flag and the path.
        BlockedMods::markMatched(mod, path, moveFromDownloads, QStringLiteral("/home/me/Downloads"));
        QVERIFY(mod.matched);
        QCOMPARE(mod.localPath, path);
        QCOMPARE(mod.move, move);
        BlockedMods::markMissing(mod);
        QVERIFY(!mod.matched);
        QVERIFY(mod.localPath.isEmpty());
    }
};

QTEST_GUILESS_MAIN(BlockedModTest)
#include "BlockedModTest.moc"
