/*
 * Runs the FS path helpers over tables of inputs and expected results: joining, cleaning names,
 * measuring and cutting depth, picking free names and keeping a path inside a root. A slot ending
 * in _data fills the rows, and QTest then calls the slot of the same name once for each. Much of
 * it is plain text work on paths that need not exist; tests that depend on the disk build their
 * folders in a QTemporaryDir.
 */
#include "filesystem/Paths.h"

#include "FileFixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using TestSupport::writeFile;

class PathsTest : public QObject {
    Q_OBJECT

private slots:
    void pathCombine_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("joined");
        // With one side empty the other comes back untouched, so even a dot segment stays; the
        // result is cleaned only when two parts are joined.
        QTest::newRow("empty first kept as is") << ""
                                                << "x/./y"
                                                << "x/./y";
        QTest::newRow("empty second kept as is") << "a/./"
                                                 << ""
                                                 << "a/./";
        QTest::newRow("plain") << "a"
                               << "c"
                               << "a/c";
        QTest::newRow("backslash is a name character") << "a\\b"
                                                       << "c"
                                                       << "a\\b/c";
        // a/../b cleans to b, so joining does not keep the second part below the first.
        // getSafePathInRoot is the one that checks this.
        QTest::newRow("dot dot") << "a"
                                 << "../b"
                                 << "b";
        // A leading separator doesn't restart at the root of the file system.
        QTest::newRow("absolute second appended") << "a"
                                                  << "/b"
                                                  << "a/b";
        QTest::newRow("repeated separators") << "/x//"
                                             << "//y/"
                                             << "/x/y";
    }
    void pathCombine()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, joined);
        QCOMPARE(FS::PathCombine(a, b), joined);
    }

    void pathCombineMoreParts()
    {
        // An empty part in the middle adds neither a name nor a second separator.
        QCOMPARE(FS::PathCombine("a", "b", "", "c"), QString("a/b/c"));
        QCOMPARE(FS::PathCombine("a", "b", "c"), QString("a/b/c"));
    }

    void replaceForbidden_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("path");
        // The slash tells the two functions apart: it is forbidden in a file name but separates
        // folders in a path.
        QTest::newRow("separators and marks") << "a/b:c!d"
                                              << "a-b-c-d"
                                              << "a/b-c-d";
        // The backslash is replaced in a file name and left in a path.
        QTest::newRow("backslash") << "a\\b"
                                   << "a-b"
                                   << "a\\b";
        QTest::newRow("tab and newline") << "a\tb\nc\rd"
                                         << "a-b-c-d"
                                         << "a-b-c-d";
        QTest::newRow("every forbidden mark") << "<>:\"|?*"
                                              << "-------"
                                              << "-------";
        // This character takes two UTF-16 units and each is replaced on its own, hence two dashes.
        QTest::newRow("outside the basic plane") << QString::fromUtf8("x\U0001F600") << "x--"
                                                 << "x--";
        QTest::newRow("letters stay") << QString::fromUtf8("Émile ñ 中") << QString::fromUtf8("Émile ñ 中")
                                      << QString::fromUtf8("Émile ñ 中");
        // U+200E is an invisible direction mark. It would make two names look alike, so it is
        // replaced although it is no control character.
        QTest::newRow("format character") << QString::fromUtf8("a\u200Eb") << "a-b"
                                          << "a-b";
        // DEL lies outside the low control range and needs its own row. The tilde is an ordinary
        // character that stays, and it also ends the hex escape, which would take in a following
        // hex digit.
        QTest::newRow("delete character") << QString::fromUtf8("a\x7F~") << "a-~"
                                          << "a-~";
    }
    void replaceForbidden()
    {
        QFETCH(QString, text);
        QFETCH(QString, fileName);
        QFETCH(QString, path);
        QCOMPARE(FS::RemoveInvalidFilenameChars(text, '-'), fileName);
        QCOMPARE(FS::RemoveInvalidPathChars(text, '-'), path);
    }

    void plainFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("plain");
        QTest::newRow("ordinary name") << "sodium-fabric-0.5.8+mc1.20.1.jar"
                                       << "sodium-fabric-0.5.8+mc1.20.1.jar";
        // A leading dot is fine when a name follows; only a name that is nothing but one or two
        // dots is replaced dot by dot, as in the rows below.
        QTest::newRow("leading dot kept") << ".webp"
                                          << ".webp";
        // The dots stay, but without separators they no longer climb anywhere.
        QTest::newRow("parent path") << "../../mods.jar"
                                     << "..-..-mods.jar";
        QTest::newRow("backslash path") << "..\\x"
                                        << "..-x";
        QTest::newRow("parent alone") << ".."
                                      << "--";
        QTest::newRow("dot alone") << "."
                                   << "-";
        QTest::newRow("empty") << ""
                               << "";
    }
    void plainFileName()
    {
        QFETCH(QString, name);
        QFETCH(QString, plain);
        QCOMPARE(FS::plainFileName(name), plain);
    }

    void pathDepth_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("depth");
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("file") << "c.txt" << 0;
        // The last part counts as the file, so the depth is the number of folders before it: a and
        // b.
        QTest::newRow("two folders") << "a/b/c.txt" << 2;
        // The leading separator is not a level, so only a counts.
        QTest::newRow("absolute") << "/a/b" << 1;
        // C: is treated as one more folder, which gives two together with x.
        QTest::newRow("drive-like") << "C:/x/y.txt" << 2;
        QTest::newRow("dot") << "./a/b" << 1;
        // The path is measured after b/.. has cancelled out, leaving a/c.txt.
        QTest::newRow("dot dot") << "a/b/../c.txt" << 1;
    }
    void pathDepth()
    {
        QFETCH(QString, path);
        QFETCH(int, depth);
        QCOMPARE(FS::pathDepth(path), depth);
    }

    void pathTruncate_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("depth");
        QTest::addColumn<QString>("truncated");
        // Depth 0 keeps one folder and depth 1 keeps two, so the result has one part more than the
        // number says.
        QTest::newRow("depth 0") << "a/b/c/d.txt" << 0 << "a";
        QTest::newRow("depth 1") << "a/b/c/d.txt" << 1 << "a/b";
        // The last part is taken for the file and dropped even though the limit lies far beyond
        // it.
        QTest::newRow("deeper than the path") << "a/b" << 5 << "a";
        QTest::newRow("no folder") << "d.txt" << 0 << "";
        QTest::newRow("absolute keeps its separator") << "/a/b/c" << 0 << "/a";
        // Below zero not even the first folder is kept.
        QTest::newRow("negative") << "a/b/c" << -1 << "";
        QTest::newRow("empty") << "" << 0 << "";
    }
    void pathTruncate()
    {
        QFETCH(QString, path);
        QFETCH(int, depth);
        QFETCH(QString, truncated);
        QCOMPARE(FS::pathTruncate(path, depth), truncated);
    }

    void dirNameFromString_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("free") << "My Pack" << QStringList() << "My Pack";
        // Cleaning comes before the search: the colon turns into a dash, that name is taken, and
        // the number is added to the cleaned name.
        QTest::newRow("cleaned and numbered") << "My: Pack" << QStringList({"My- Pack"}) << "My- Pack(1)";
        // The loop in the test puts x into the first folder and x(1) into the second, so both have
        // to be searched before x(2) is chosen.
        QTest::newRow("second number") << "x" << QStringList({"x", "x(1)"}) << "x(2)";
        // An empty name would mean the folder itself, so it is numbered at once.
        QTest::newRow("empty name") << "" << QStringList() << "(1)";
        QTest::newRow("separators cannot leave the folder") << "../../etc" << QStringList() << "..-..-etc";
        // Nothing in this name is forbidden, yet it would point at the parent; the number turns it
        // into an ordinary name.
        QTest::newRow("parent folder name") << ".." << QStringList() << "..(1)";
        QTest::newRow("current folder name") << "." << QStringList() << ".(1)";
    }
    void dirNameFromString()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, taken);
        QFETCH(QString, chosen);
        QTemporaryDir first;
        QTemporaryDir second;
        // A name taken in either folder is not free.
        for (int i = 0; i < taken.size(); ++i)
            QVERIFY(QDir((i % 2 ? second : first).path()).mkpath(taken.at(i)));
        const auto result = FS::DirNameFromString(name, {first.path(), second.path()});
        QCOMPARE(result, chosen);
        // Cleaning resolves a leftover dot name, so the parent equals the first folder only if the
        // chosen name lies directly inside it.
        const auto full = QDir::cleanPath(QDir(first.path()).absoluteFilePath(result));
        QCOMPARE(QFileInfo(full).absolutePath(), QFileInfo(first.path()).absoluteFilePath());
    }

    void dirNameFromStringWithoutFolders()
    {
        QCOMPARE(FS::DirNameFromString("a|b"), QString("a-b"));
        // With no folders to search, the text is still cleaned and dot names and empty ones are
        // still numbered.
        QCOMPARE(FS::DirNameFromString(".."), QString("..(1)"));
        QCOMPARE(FS::DirNameFromString(""), QString("(1)"));
    }

    void uniqueResourceName()
    {
        QTemporaryDir dir;
        const auto mods = dir.filePath("mods");
        // What decides is whether the name without .disabled exists. While foo.jar is absent, the
        // disabled name comes back unchanged.
        const auto disabled = mods + "/foo.jar.disabled";
        QCOMPARE(FS::getUniqueResourceName(disabled), disabled);
        QVERIFY(writeFile(mods + "/foo.jar", ""));
        // With foo.jar present, .disabled gives way to .duplicate, so the two files no longer
        // share a base name.
        QCOMPARE(FS::getUniqueResourceName(disabled), QFileInfo(mods).absoluteFilePath() + "/foo.jar.duplicate");
        QVERIFY(writeFile(mods + "/foo.jar.duplicate", ""));
        // Numbering starts at 2, as the plain .duplicate counts as the first.
        QCOMPARE(FS::getUniqueResourceName(disabled), QFileInfo(mods).absoluteFilePath() + "/foo.jar.duplicate2");
        QVERIFY(writeFile(mods + "/foo.jar.duplicate2", ""));
        QCOMPARE(FS::getUniqueResourceName(disabled), QFileInfo(mods).absoluteFilePath() + "/foo.jar.duplicate3");
        // The suffix is matched by case, so this name is returned unchanged although foo.jar
        // exists.
        QCOMPARE(FS::getUniqueResourceName(mods + "/foo.jar.DISABLED"), mods + "/foo.jar.DISABLED");
        // Without the suffix nothing is renamed, even when the file is there.
        QCOMPARE(FS::getUniqueResourceName(mods + "/foo.jar"), mods + "/foo.jar");
    }

    void safePathInRoot_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("joined");  // empty when it must fail
        QTest::newRow("inside") << "a/b"
                                << "/r/root/a/b";
        // The root itself is accepted here, while getSafePathBelowRoot refuses it.
        QTest::newRow("root itself") << ""
                                     << "/r/root";
        QTest::newRow("colon replaced") << "a:b"
                                        << "/r/root/a-b";
        QTest::newRow("climbs out") << "../x"
                                    << "";
        QTest::newRow("climbs out deep") << "a/../../x"
                                         << "";
        // /r/rootkit/x starts with the text /r/root, so a bare prefix comparison would accept it;
        // the match has to end at a separator.
        QTest::newRow("sibling with the root as prefix") << "../rootkit/x"
                                                         << "";
        // A leading separator doesn't replace the root, so this ends up in an etc folder inside
        // it.
        QTest::newRow("absolute is joined") << "/etc/passwd"
                                            << "/r/root/etc/passwd";
        // What counts is where the path ends, not whether it leaves the root on the way.
        QTest::newRow("climbs out and back") << "../root/x"
                                             << "/r/root/x";
        QTest::newRow("parent only") << ".."
                                     << "";
    }
    void safePathInRoot()
    {
        QFETCH(QString, relative);
        QFETCH(QString, joined);
        // A trailing separator or a dot segment in the root must not change the answer, so each
        // row runs with all three spellings.
        for (const auto& root : {QStringLiteral("/r/root"), QStringLiteral("/r/root/"), QStringLiteral("/r/./root")}) {
            const auto result = FS::getSafePathInRoot(root, relative);
            if (joined.isEmpty()) {
                // value_or provides a text for the message even when there is no value to show.
                QVERIFY2(!result, qPrintable(root + " + " + relative + " gave " + result.value_or(QString())));
                QCOMPARE(result.error(), QString("Path is outside root"));
            } else {
                QVERIFY2(result, qPrintable(root + " + " + relative));
                // Cleaned before comparing, so the spelling of the root makes no difference here.
                QCOMPARE(QDir::cleanPath(*result), joined);
            }
        }
    }

    // Paths a pack names (its overrides folder, a file's place, a file an update removes) must name
    // something strictly inside the folder: never the folder itself, never outside it.
    void safePathBelowRoot_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("joined");
        QTest::newRow("a file of a folder") << "mods/a.jar"
                                            << "/r/root/mods/a.jar";
        QTest::newRow("one name") << "overrides"
                                  << "/r/root/overrides";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("the root itself") << "."
                                         << "";
        QTest::newRow("the root with dots") << "./."
                                            << "";
        QTest::newRow("parent") << ".."
                                << "";
        // This comes back to the root without leaving it, and is still refused because it names
        // nothing below.
        QTest::newRow("climbing back") << "config/.."
                                       << "";
        QTest::newRow("climbing out") << "mods/../../x"
                                      << "";
        // Refused outright, whereas getSafePathInRoot joins the same text to the root.
        QTest::newRow("absolute") << "/etc/passwd"
                                  << "";
        // The colon isn't replaced by a dash as in getSafePathInRoot; the whole path is refused.
        QTest::newRow("drive form") << "C:x"
                                    << "";
        QTest::newRow("drive and backslash") << "C:\\x"
                                             << "";
        // PathCombine takes a backslash for a name character, but here it counts against the path,
        // so the text is refused even where it wouldn't climb.
        QTest::newRow("climbing with backslashes") << "..\\..\\x"
                                                   << "";
        QTest::newRow("backslash at the start") << "\\x"
                                                << "";
    }
    void safePathBelowRoot()
    {
        QFETCH(QString, relative);
        QFETCH(QString, joined);
        const auto result = FS::getSafePathBelowRoot(QStringLiteral("/r/root"), relative);
        if (joined.isEmpty()) {
            QVERIFY2(!result, qPrintable(relative + " gave " + result.value_or(QString())));
            QCOMPARE(result.error(), QString("Path is outside root"));
        } else {
            QVERIFY2(result, qPrintable(relative));
            // Compared without cleaning, so the function has to return the path in its simplest
            // form.
            QCOMPARE(*result, joined);
        }
    }

    void isPlainFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("plain");
        QTest::newRow("file") << "a.jar" << true;
        // Two dots are refused only as the whole name, not as part of a longer one.
        QTest::newRow("dots inside") << "a..b.jar" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("slash") << "mods/a.jar" << false;
        // Backslashes are refused like slashes. The function only judges a name, where
        // plainFileName would rewrite it to ..-a.jar.
        QTest::newRow("backslash") << "..\\a.jar" << false;
    }
    void isPlainFileName()
    {
        QFETCH(QString, name);
        QFETCH(bool, plain);
        QCOMPARE(FS::isPlainFileName(name), plain);
    }

    void normalizePath()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("work"));
        // Shares its first letters with work, so a comparison by text alone would take it for
        // something inside the current folder.
        QVERIFY(QDir(dir.path()).mkpath("work-sibling"));
        const auto previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.filePath("work")));
        // A path below the current folder becomes relative to it; the sibling needs a step up and
        // so starts with two dots.
        QCOMPARE(FS::NormalizePath(dir.filePath("work/inside")), QString("inside"));
        QVERIFY(FS::NormalizePath(dir.filePath("work-sibling")).startsWith(".."));
        // The current folder belongs to the whole process, so it is put back for the tests that
        // follow.
        QDir::setCurrent(previous);
    }

    void resolveExecutable()
    {
        // A bare name is looked up in the search path and comes back absolute.
        QVERIFY(!FS::ResolveExecutable("sh").isEmpty());
        QVERIFY(QFileInfo(FS::ResolveExecutable("sh")).isAbsolute());
        QCOMPARE(FS::ResolveExecutable("/no/such/program"), QString());
        QCOMPARE(FS::ResolveExecutable(""), QString());
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("plain.txt"), ""));
        // The file exists but isn't executable, which gives the same empty answer as a missing
        // one.
        QCOMPARE(FS::ResolveExecutable(dir.filePath("plain.txt")), QString());
    }

    void javaProblemPath()
    {
        // The two paths differ only in the exclamation mark, so that alone makes the first a
        // problem.
        QVERIFY(FS::checkProblemticPathJava(QDir("/games/wow!/x")));
        QVERIFY(!FS::checkProblemticPathJava(QDir("/games/wow/x")));
    }

    void nearestExistentAncestor()
    {
        QTemporaryDir dir;
        QCOMPARE(FS::nearestExistentAncestor(dir.path()), dir.path());
        // None of a, b and c exists, so the search climbs three levels to the temporary folder.
        QCOMPARE(FS::nearestExistentAncestor(dir.filePath("a/b/c")), QFileInfo(dir.path()).absoluteFilePath());
    }

    void ensureExists()
    {
        QTemporaryDir dir;
        // Creates the folders above the last part and leaves the file itself to the caller.
        QVERIFY(FS::ensureFilePathExists(dir.filePath("a/b/file.txt")));
        QVERIFY(QFileInfo(dir.filePath("a/b")).isDir());
        QVERIFY(!QFileInfo::exists(dir.filePath("a/b/file.txt")));
        QVERIFY(FS::ensureFolderPathExists(dir.filePath("c/d")));
        QVERIFY(QFileInfo(dir.filePath("c/d")).isDir());
        QVERIFY(writeFile(dir.filePath("file"), ""));
        // Something already exists at this path, so the call succeeds and the file stays a file; a
        // true result doesn't prove that there is a folder.
        QVERIFY(FS::ensureFolderPathExists(dir.filePath("file")));
        QVERIFY(QFileInfo(dir.filePath("file")).isFile());
        // A folder can't be created below a file, so this one fails.
        QVERIFY(!FS::ensureFolderPathExists(dir.filePath("file/below")));
    }

    void noShortNamesHere()
    {
        // There are no short names on this platform: the lookup gives an empty text, the path
        // comes back with its accent intact, and text outside ASCII counts as fitting.
        QCOMPARE(FS::shortPathName("/tmp"), QString());
        QCOMPARE(FS::getPathNameInLocal8bit(QString::fromUtf8("/tmp/é")), QString::fromUtf8("/tmp/é"));
        QVERIFY(FS::fitsInLocal8bit(QString::fromUtf8("é中")));
    }
};

QTEST_GUILESS_MAIN(PathsTest)
#include "PathsTest.moc"
