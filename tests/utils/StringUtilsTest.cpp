/*
 * Runs the string helpers over tables of inputs and expected texts: splitting at a separator,
 * number-aware comparison, file sizes, removal of formatting codes, HTML patching and URL
 * shortening. A slot ending in _data builds the rows and the slot without that ending fetches them
 * by column name, so the names in both must match. Behaviour that a table suits badly, such as
 * speed, sorting and uniqueness, has plain slots of its own.
 */
#include "utils/StringUtils.h"

#include <QElapsedTimer>
#include <QSet>
#include <QTest>

class StringUtilsTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before the other slots. The file sizes are expected with a decimal point, which a
    // default locale with a decimal comma might change.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void splitFirst_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("first of several") << "key=value=x"
                                          << "key"
                                          << "value=x";
        // Without a separator the whole text goes to the first part, so the result looks the same
        // as for one at the end: plain= would also give plain and an empty rest.
        QTest::newRow("none") << "plain"
                              << "plain"
                              << "";
        QTest::newRow("at the end") << "key="
                                    << "key"
                                    << "";
        QTest::newRow("at the start") << "=value"
                                      << ""
                                      << "value";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }
    void splitFirst()
    {
        QFETCH(QString, text);
        QFETCH(QString, before);
        QFETCH(QString, after);
        const QPair<QString, QString> expected(before, after);
        // The three overloads take a character, a string and a pattern for the same separator and
        // must agree.
        QCOMPARE(StringUtils::splitFirst(text, QLatin1Char('=')), expected);
        QCOMPARE(StringUtils::splitFirst(text, QStringLiteral("=")), expected);
        QCOMPARE(StringUtils::splitFirst(text, QRegularExpression(QStringLiteral("="))), expected);
    }

    void splitFirstSkipsTheWholeSeparator()
    {
        using Pair = QPair<QString, QString>;
        QCOMPARE(StringUtils::splitFirst(QStringLiteral("a::b::c"), QStringLiteral("::")), Pair("a", "b::c"));
        QCOMPARE(StringUtils::splitFirst(QStringLiteral("aXb"), QLatin1Char('x'), Qt::CaseInsensitive), Pair("a", "b"));
        QCOMPARE(StringUtils::splitFirst(QStringLiteral("aXb"), QLatin1Char('x'), Qt::CaseSensitive), Pair("aXb", ""));
        // The match is 4 characters long, two blanks, the equals sign and a tab, and all of it is
        // left out of both parts.
        QCOMPARE(StringUtils::splitFirst(QStringLiteral("a  =\tb"), QRegularExpression(QStringLiteral("\\s*=\\s*"))), Pair("a", "b"));
    }

    void naturalCompare_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<int>("sign");
        QTest::newRow("numbers by value") << "file9"
                                          << "file10" << true << -1;
        QTest::newRow("version parts") << "1.10"
                                       << "1.9" << true << 1;
        // Both numbers are 2, so the tie is broken by plain comparison, where the character 0
        // comes before 2.
        QTest::newRow("leading zero ordered by plain text") << "file02"
                                                            << "file2" << true << -1;
        QTest::newRow("case ignored") << "a"
                                      << "A" << false << 0;
        QTest::newRow("blank skipped, then plain order") << "x 1"
                                                         << "x1" << true << -1;
        QTest::newRow("zero against one") << "0"
                                          << "1" << true << -1;
        QTest::newRow("more digits") << "100"
                                     << "99" << true << 1;
        QTest::newRow("identical") << "java 17.0.2"
                                   << "java 17.0.2" << true << 0;
        QTest::newRow("prefix is smaller") << "abc"
                                           << "abcd" << true << -1;
        // These are 9 and 10. By code units the 9 would come last, so the digits must be read by
        // value.
        QTest::newRow("arabic-indic digits by value") << QString::fromUtf8("v\u0669") << QString::fromUtf8("v\u0661\u0660") << true << -1;
    }
    void naturalCompare()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, caseSensitive);
        QFETCH(int, sign);
        const auto cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
        const auto forward = StringUtils::naturalCompare(a, b, cs);
        const auto backward = StringUtils::naturalCompare(b, a, cs);
        QCOMPARE((forward > 0) - (forward < 0), sign);
        // Swapping the arguments must flip the sign, otherwise the function could not serve as an
        // ordering for std::sort.
        QCOMPARE((backward > 0) - (backward < 0), -sign);
    }

    // Digit runs are compared by their length after leading zeros, then by their digits, each read once.
    void naturalCompareOfLongDigitRuns()
    {
        const QString run = QStringLiteral("7").repeated(64000);
        QElapsedTimer timer;
        timer.start();
        QVERIFY(StringUtils::naturalCompare(run + QStringLiteral("a"), run + QStringLiteral("b"), Qt::CaseSensitive) < 0);
        // The two extra zeros do not change the value, so plain order decides: 0 before 7.
        QVERIFY(StringUtils::naturalCompare(QStringLiteral("00") + run, run, Qt::CaseSensitive) < 0);
        // Both runs have 64001 digits and differ in the last, so the comparison must read to the
        // end.
        QVERIFY(StringUtils::naturalCompare(run + QStringLiteral("8"), run + QStringLiteral("7"), Qt::CaseSensitive) > 0);
        const qint64 elapsed = timer.elapsed();
        // Read once, the runs take well under a millisecond; read again from each digit they took seconds.
        QVERIFY2(elapsed < 500, qPrintable(QStringLiteral("%1 ms").arg(elapsed)));
    }

    void naturalCompareSortsAList()
    {
        QStringList list = {"mod10.jar", "mod2.jar", "Mod1.jar", "mod02.jar", "mod1.jar"};
        std::sort(list.begin(), list.end(),
                  [](const QString& a, const QString& b) { return StringUtils::naturalCompare(a, b, Qt::CaseInsensitive) < 0; });
        // mod02.jar and mod2.jar tie by number and fall back to plain order, so the zero comes
        // first.
        QCOMPARE(list, QStringList({"Mod1.jar", "mod1.jar", "mod02.jar", "mod2.jar", "mod10.jar"}));
    }

    void randomAlphaNumeric()
    {
        static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{32}$"));
        QSet<QString> seen;
        for (int i = 0; i < 100; ++i) {
            const auto id = StringUtils::getRandomAlphaNumeric();
            QVERIFY2(hex.match(id).hasMatch(), qPrintable(id));
            seen.insert(id);
        }
        QCOMPARE(seen.size(), 100);
    }

    void humanReadableFileSize_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("bytes") << qint64(512) << "512 bytes";
        // Units step by 1024: 1536 / 1024 = 1.5. Below that the count is shown whole, without the
        // requested decimal.
        QTest::newRow("kilobytes") << qint64(1536) << "1.5 kB";
        QTest::newRow("megabytes") << qint64(5) * 1024 * 1024 << "5.0 MB";
        // Starting from qint64 keeps the product in 64 bits; 3 * 1024 * 1024 * 1024 is 3221225472,
        // too large for a 32-bit int.
        QTest::newRow("gigabytes") << qint64(3) * 1024 * 1024 * 1024 / 2 << "1.5 GB";
    }
    void humanReadableFileSize()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(StringUtils::humanReadableFileSize(bytes, 1), text);
    }

    void stripFormattingCodes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("plain");
        QTest::newRow("colours and styles") << "§aPocket-sized §f§lPastry"
                                            << "Pocket-sized Pastry";
        QTest::newRow("upper case, reset, obfuscated") << "§6Gold §LRush§r §kx"
                                                       << "Gold Rush x";
        // A blank and z are not codes, so the mark before them stays in the text.
        QTest::newRow("no code after the mark") << "50§ off §z"
                                                << "50§ off §z";
        QTest::newRow("trailing mark") << "end§"
                                       << "end§";
        // The first mark is followed by another mark, not a code, and stays; the second goes with
        // its c. The text is not scanned again.
        QTest::newRow("double mark") << "§§c"
                                     << "§";
    }
    void stripFormattingCodes()
    {
        QFETCH(QString, text);
        QFETCH(QString, plain);
        QCOMPARE(StringUtils::stripFormattingCodes(text), plain);
    }

    void htmlListPatch_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("patched");
        // The break goes right behind the closing tag, ahead of the blanks that lead to the image.
        QTest::newRow("image after list") << "<ul><li>a</li></ul>  <img src=x>"
                                          << "<ul><li>a</li></ul><br>  <img src=x>";
        QTest::newRow("spaced closing tag") << "<ul></ ul >\n<img src=x>"
                                            << "<ul></ ul ><br>\n<img src=x>";
        QTest::newRow("text between") << "<ul></ul>text<img src=x>"
                                      << "<ul></ul>text<img src=x>";
        QTest::newRow("no image") << "<ul></ul><p>end</p>"
                                  << "<ul></ul><p>end</p>";
        QTest::newRow("two lists") << "<ul></ul><img a><ul></ul> <img b>"
                                   << "<ul></ul><br><img a><ul></ul><br> <img b>";
        QTest::newRow("upper-case tag untouched") << "<UL></UL><img src=x>"
                                                  << "<UL></UL><img src=x>";
    }
    void htmlListPatch()
    {
        QFETCH(QString, html);
        QFETCH(QString, patched);
        QCOMPARE(StringUtils::htmlListPatch(html), patched);
    }

    void truncateUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("limit");
        QTest::addColumn<bool>("hardLimit");
        QTest::addColumn<QString>("text");
        QTest::newRow("short, user info and fragment gone")
            << "https://user:pw@example.com/a/file.jar#frag" << 80 << false << "https://example.com/a/file.jar";
        // The folder next to the file goes first. With it replaced by dots, and the port gone, the
        // text is exactly 38 characters.
        QTest::newRow("holding folder left out first")
            << "https://example.com:8443/a/b/c/d/file.jar" << 38 << false << "https://example.com/a/b/c/.../file.jar";
        QTest::newRow("folders dropped as needed")
            << "https://example.com/a/b/c/d/file.jar" << 34 << false << "https://example.com/a/.../file.jar";
        // The limit is soft here: 32 characters exceed 30, but host and file name are kept.
        QTest::newRow("down to the file") << "https://example.com/a/b/c/d/file.jar" << 30 << false << "https://example.com/.../file.jar";
        QTest::newRow("file only") << "https://example.com/file-with-a-long-name.jar" << 40 << false
                                   << "https://example.com/.../file-with-a-long-name.jar";
        QTest::newRow("query kept") << "https://example.com/a/b/file.jar?x=1" << 30 << false << "https://example.com/.../file.jar?x=1";
        // Seventeen characters and three dots make exactly 20.
        QTest::newRow("hard limit cuts the display text") << "https://example.com/a/b/c/d/file.jar" << 20 << true << "https://example.c...";
    }
    void truncateUrl()
    {
        QFETCH(QString, url);
        QFETCH(int, limit);
        QFETCH(bool, hardLimit);
        QFETCH(QString, text);
        const auto result = StringUtils::truncateUrlHumanFriendly(QUrl(url), limit, hardLimit);
        QCOMPARE(result, text);
        // Holds only for rows whose text has to be cut; a hard-limited row with a shorter result
        // would fail here.
        if (hardLimit)
            QCOMPARE(result.size(), limit);
    }

    void toStringSet()
    {
        // The leading :: is needed, because inside the class the name means this slot. The
        // repeated a counts once.
        QCOMPARE(::toStringSet({"a", "b", "a"}), QSet<QString>({"a", "b"}));
        QVERIFY(::toStringSet({}).isEmpty());
    }
};

QTEST_GUILESS_MAIN(StringUtilsTest)
#include "StringUtilsTest.moc"
