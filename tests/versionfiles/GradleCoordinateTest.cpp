/*
 * Checks how GradleSpecifier takes a text such as a:b:c:natives@zip apart and builds a file name
 * and a store path from its parts. Qt Test runs a slot ending in _data first and then calls the
 * slot of the same name once per row, with the columns fetched by name. The cases go from
 * well-formed texts through rejected ones to copies with another classifier and comparison by
 * name. They hold the class to one contract: an invalid coordinate keeps its text but gives null
 * paths, so a caller can tell failure from the result of toPath() alone.
 */
#include "versionfiles/GradleCoordinate.h"

#include <QTest>

class GradleCoordinateTest : public QObject {
    Q_OBJECT

private slots:
    void parsesCoordinates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("artifact");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("classifier");
        QTest::addColumn<QString>("extension");  // "-" for none
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("path");

        // Without an extension in the text the file name ends in .jar, while extension() itself
        // stays unset.
        QTest::newRow("plain") << "a:b:c"
                               << "a"
                               << "b"
                               << "c"
                               << ""
                               << "-"
                               << "b-c.jar"
                               << "a/b/c/b-c.jar";
        // Only the dots of the group become folders. Those in the version stay, so 1.0 is a single
        // folder below tool.
        QTest::newRow("dotted group") << "org.example.lib:tool:1.0"
                                      << "org.example.lib"
                                      << "tool"
                                      << "1.0"
                                      << ""
                                      << "-"
                                      << "tool-1.0.jar"
                                      << "org/example/lib/tool/1.0/tool-1.0.jar";
        // The extension comes last in the text and takes the place of jar, while the classifier is
        // joined to the version with a dash.
        QTest::newRow("classifier and extension") << "a:b:c:natives-windows@zip"
                                                  << "a"
                                                  << "b"
                                                  << "c"
                                                  << "natives-windows"
                                                  << "zip"
                                                  << "b-c-natives-windows.zip"
                                                  << "a/b/c/b-c-natives-windows.zip";
        QTest::newRow("extension only") << "a:b:c@zip"
                                        << "a"
                                        << "b"
                                        << "c"
                                        << ""
                                        << "zip"
                                        << "b-c.zip"
                                        << "a/b/c/b-c.zip";
        // The ${arch} placeholder passes unchanged into classifier, file name and path, so the
        // characters $, { and } must stay legal in a classifier.
        QTest::newRow("natives placeholder") << "tv.twitch:twitch-platform:5.16:natives-windows-${arch}"
                                             << "tv.twitch"
                                             << "twitch-platform"
                                             << "5.16"
                                             << "natives-windows-${arch}"
                                             << "-"
                                             << "twitch-platform-5.16-natives-windows-${arch}.jar"
                                             << "tv/twitch/twitch-platform/5.16/twitch-platform-5.16-natives-windows-${arch}.jar";
        QTest::newRow("example from the store layout") << "com.example:tool:1.2:natives@zip"
                                                       << "com.example"
                                                       << "tool"
                                                       << "1.2"
                                                       << "natives"
                                                       << "zip"
                                                       << "tool-1.2-natives.zip"
                                                       << "com/example/tool/1.2/tool-1.2-natives.zip";
    }

    void parsesCoordinates()
    {
        QFETCH(QString, text);
        const GradleSpecifier coordinate(text);
        QVERIFY(coordinate.valid());
        QTEST(coordinate.group(), "group");
        QTEST(coordinate.artifact(), "artifact");
        QTEST(coordinate.version(), "version");
        QTEST(coordinate.classifier(), "classifier");
        QFETCH(QString, extension);
        // The optional is unwrapped with a marker, since comparing with an empty text could not
        // tell a missing extension from an empty one.
        QCOMPARE(coordinate.extension().value_or("-"), extension);
        QTEST(coordinate.fileName(), "fileName");
        QTEST(coordinate.toPath(), "path");
        // Writing the coordinate out gives the text it was read from, so reading and saving
        // changes nothing.
        QCOMPARE(coordinate.serialize(), text);
    }

    // Malformed coordinates and those whose parts would turn into a path outside the library store.
    void rejectsInvalidCoordinates_data()
    {
        QTest::addColumn<QString>("text");
        // Three or four parts between colons are accepted, so two and five mark both ends of the
        // range.
        QTest::newRow("two parts") << "a:b";
        QTest::newRow("five parts") << "a:b:c:d:e";
        QTest::newRow("empty part") << "a::c";
        QTest::newRow("second at sign") << "a:b:c@x@y";
        QTest::newRow("empty") << "";
        // The artifact is a folder of the path, so this one would give a/../c and leave the folder
        // of the group.
        QTest::newRow("parent artifact") << "a:..:c";
        QTest::newRow("parent version") << "org.evil:x:..";
        // Two dots in a row are refused inside a part too, even where they would not form a folder
        // step.
        QTest::newRow("dots inside a part") << "a:b..c:1";
        // Turning dots into slashes would make this group a//b, with an empty folder name.
        QTest::newRow("parent in group") << "a..b:c:1";
        QTest::newRow("slash in artifact") << "a:b/c:1";
        QTest::newRow("absolute group") << "/etc:passwd:1";
        // The leading dot would become a leading slash: .etc turns into /etc.
        QTest::newRow("group mapping to an absolute path") << ".etc:passwd:1";
        // The literal holds single backslashes, which separate folders on Windows.
        QTest::newRow("backslash in version") << "a:b:1\\..\\..";
        QTest::newRow("backslash in group") << "\\\\server\\share:b:1";
        QTest::newRow("slash in classifier") << "a:b:1:../../x";
        QTest::newRow("parent in extension") << "a:b:1@..";
        QTest::newRow("slash in extension") << "a:b:1@jar/../../x";
    }

    void rejectsInvalidCoordinates()
    {
        QFETCH(QString, text);
        const GradleSpecifier coordinate(text);
        QVERIFY(!coordinate.valid());
        // The rejected text is still kept, so a file that contains it can be written back
        // unchanged.
        QCOMPARE(coordinate.serialize(), text);
        // A null string, not just an empty one, is the sign that there is no path.
        QVERIFY(coordinate.toPath().isNull());
        QVERIFY(coordinate.fileName().isNull());
        // No part may remain from a half-finished parse, or a caller that skips valid() would work
        // with it.
        QVERIFY(coordinate.group().isEmpty() && coordinate.artifact().isEmpty() && coordinate.version().isEmpty());
        QVERIFY(!coordinate.extension());
    }

    void overrideNameReplacesOnlyTheFileName_data()
    {
        QTest::addColumn<QString>("overrideName");
        QTest::addColumn<QString>("path");
        // An empty override means no override, so the derived name b-c.jar is used.
        QTest::newRow("none") << ""
                              << "a/b/c/b-c.jar";
        QTest::newRow("plain name") << "custom.jar"
                                    << "a/b/c/custom.jar";
        QTest::newRow("parent folder") << ".." << QString();
        QTest::newRow("climbing name") << "../../../evil.jar" << QString();
        QTest::newRow("absolute name") << "/tmp/evil.jar" << QString();
        QTest::newRow("backslashes") << "..\\..\\evil.jar" << QString();
    }

    void overrideNameReplacesOnlyTheFileName()
    {
        QFETCH(QString, overrideName);
        QFETCH(QString, path);
        const QString result = GradleSpecifier("a:b:c").toPath(overrideName);
        QCOMPARE(result, path);
        // QCOMPARE takes a null and an empty QString as equal, so the null state needs a check of
        // its own.
        QCOMPARE(result.isNull(), path.isNull());
    }

    void classifierOfACopyIsCheckedToo()
    {
        const GradleSpecifier coordinate("a:b:c");
        QCOMPARE(coordinate.withClassifier("natives-linux").toPath(), QString("a/b/c/b-c-natives-linux.jar"));
        // The copy must be judged again, because the original a:b:c was valid before the new
        // classifier came in.
        QVERIFY(!coordinate.withClassifier("../../../x").valid());
        QVERIFY(coordinate.withClassifier("../../../x").toPath().isNull());
        // A good classifier does not repair a coordinate that lacks its version.
        QVERIFY(!GradleSpecifier("a:b").withClassifier("x").valid());
    }

    void matchesByGroupArtifactAndClassifier_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::addColumn<bool>("match");
        // Version and extension take no part in the match, which lets two versions of one library
        // be recognised as the same library.
        QTest::newRow("other version") << "a:b:1.2"
                                       << "a:b:1.10" << true;
        QTest::newRow("other extension") << "a:b:1@zip"
                                         << "a:b:1" << true;
        // A missing classifier counts as a different one, so a natives jar and the plain jar of
        // one library stay apart.
        QTest::newRow("other classifier") << "a:b:1:natives-linux"
                                          << "a:b:1" << false;
        QTest::newRow("other group") << "a:b:1"
                                     << "x:b:1" << false;
        QTest::newRow("case differs") << "a:B:1"
                                      << "a:b:1" << false;
    }

    void matchesByGroupArtifactAndClassifier()
    {
        QFETCH(QString, left);
        QFETCH(QString, right);
        QTEST(GradleSpecifier(left).matchName(GradleSpecifier(right)), "match");
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it, or its meta-object code would be missing at link time.
QTEST_GUILESS_MAIN(GradleCoordinateTest)
#include "GradleCoordinateTest.moc"
