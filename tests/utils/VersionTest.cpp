/*
 * Tests how a version text is cut into typed sections and how versions are ordered by them. Tables
 * pin down single cases of parsing and comparing, and two consistency tests then run the order
 * over pairs and triples of many texts, because sorting relies on it. Small helpers turn sections
 * into a compact string and an ordering into an int, which keeps expected values short. A section
 * missing on one side counts as a kind of its own, above a pre-release and below numbers and other
 * text.
 */
#include "utils/Version.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>

using Kind = Version::Section::Kind;

namespace {

// Sections written as "N:1 O:. P:-pre": kind letter, colon, text.
QString describe(const Version& version)
{
    QStringList parts;
    for (const auto& section : version.sections()) {
        // No row of the parse table expects the last letter: Absent is the kind that ranks a
        // missing section in a comparison.
        const char* kind = section.kind == Kind::Numeric      ? "N"
                           : section.kind == Kind::PreRelease ? "P"
                           : section.kind == Kind::Other      ? "O"
                                                              : "A";
        parts.append(QLatin1StringView(kind) + u':' + section.text);
    }
    // An empty version gives an empty string, while the version 0 gives "N:", so the two can be
    // told apart.
    return parts.join(u'|');
}

// Reduces an ordering to -1, 0 or 1, so that the result for swapped operands can be checked by
// negating it.
int sign(std::weak_ordering order)
{
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

}  // namespace

class VersionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sections");
        QTest::newRow("release") << "1.20.1"
                                 << "N:1|O:.|N:20|O:.|N:1";
        QTest::newRow("pre-release") << "1.20-pre1"
                                     << "N:1|O:.|N:20|P:-pre|N:1";
        // The sections stop at the plus sign. The 0 before it becomes a number with empty text,
        // because leading zeros are removed down to the last one.
        QTest::newRow("build suffix") << "1.0+build.7"
                                      << "N:1|O:.|N:";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("only build") << "+anything"
                                    << "";
        QTest::newRow("double hyphen") << "1--a"
                                       << "N:1|P:--a";
        // A hyphen followed by a digit, or by the end of the text as in "1.0-" below, is plain
        // text. Before a letter or another hyphen it starts a pre-release, which is why "1--a"
        // keeps both hyphens in one section.
        QTest::newRow("hyphen before digit") << "1-2"
                                             << "N:1|O:-|N:2";
        QTest::newRow("hyphen after letter") << "a-b"
                                             << "O:a|P:-b";
        QTest::newRow("blank inside") << "a b"
                                      << "O:a b";
        QTest::newRow("trailing separator") << "1.0-"
                                            << "N:1|O:.|N:|O:-";
        QTest::newRow("zero") << "0"
                              << "N:";
        QTest::newRow("zeros") << "000"
                               << "N:";
        QTest::newRow("leading zeros") << "007.0100"
                                       << "N:7|O:.|N:100";
        // The pre-release takes in the blank before it and runs on to the next digit, inner hyphen
        // included. In "a b" above, the blank stays part of the surrounding text.
        QTest::newRow("spelled pre-release") << "1.20 Pre-Release 1"
                                             << "N:1|O:.|N:20|P: Pre-Release |N:1";
        // The plus sign ends the sections, yet the hyphen before it is not treated like one at the
        // end of the text: it stays a pre-release.
        QTest::newRow("hyphen before plus") << "1-+x"
                                            << "N:1|P:-";
        // Digits of other scripts form numeric sections too, and keep their own characters instead
        // of being turned into ASCII.
        QTest::newRow("arabic-indic digits") << QString::fromUtf8("\u0661\u0662.3") << QString::fromUtf8("N:\u0661\u0662|O:.|N:3");
        // A digit outside the basic plane is one character of two code units.
        QTest::newRow("mathematical digit") << QString::fromUtf8("1\U0001D7CF.a") << QString::fromUtf8("N:1\U0001D7CF|O:.a");
        QTest::newRow("letters outside the basic plane")
            << QString::fromUtf8("\U0001F600-\U0001F600") << QString::fromUtf8("O:\U0001F600|P:-\U0001F600");
        // Valid UTF-8 cannot encode a lone surrogate, so it is built from a QChar. It has to be
        // taken as text without swallowing the digit after it.
        QTest::newRow("unpaired surrogate") << QString(QChar(0xD800)) + u'1'
                                            << QStringLiteral("O:") + QChar(0xD800) + QStringLiteral("|N:1");
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QString, sections);
        const Version version(text);
        QCOMPARE(describe(version), sections);
        // The text comes back as written, including what the sections leave out, such as the zeros
        // of "007.0100" and the suffix of "1.0+build.7".
        QCOMPARE(version.toString(), text);
    }

    void compare_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        // The first differing section decides. Here the left side has none where the right has
        // ".", and a missing section ranks below other text. In the next row it meets "-pre" and
        // ranks above it.
        QTest::newRow("shorter release below longer") << "1.2"
                                                      << "1.2.1" << -1;
        QTest::newRow("release above its pre-release") << "1.2"
                                                       << "1.2-pre1" << 1;
        QTest::newRow("numbers by value") << "1.10"
                                          << "1.9" << 1;
        QTest::newRow("leading zeros ignored") << "1.02"
                                               << "1.2" << 0;
        // Both 0 and 00 are stripped to an empty number, so they are equal.
        QTest::newRow("trailing zeros count") << "1.0"
                                              << "1.00" << 0;
        // The dot already decides this, as it stands against a missing section; the 0 after it is
        // not needed.
        QTest::newRow("dot zero above bare") << "1.0"
                                             << "1" << 1;
        QTest::newRow("build ignored") << "1.2+a"
                                       << "1.2+b" << 0;
        QTest::newRow("build ignored against none") << "1.2+a"
                                                    << "1.2" << 0;
        QTest::newRow("rc above pre") << "1.2-rc1"
                                      << "1.2-pre1" << 1;
        QTest::newRow("rc below release") << "1.2-rc1"
                                          << "1.2" << -1;
        QTest::newRow("pre numbers") << "1.2-pre2"
                                     << "1.2-pre1" << 1;
        QTest::newRow("spelled pre-release below release") << "1.20 Pre-Release 1"
                                                           << "1.20" << -1;
        // Text is compared by code unit, so A (65) comes before a (97). In the next row the
        // sections are ".a" and "a", and the dot (46) comes first.
        QTest::newRow("case-sensitive") << "1.A"
                                        << "1.a" << -1;
        QTest::newRow("dot below letter") << "1.a"
                                          << "1a" << -1;
        QTest::newRow("empty equals empty") << ""
                                            << "" << 0;
        QTest::newRow("empty equals build only") << ""
                                                 << "+x" << 0;
        QTest::newRow("empty below number") << ""
                                            << "1" << -1;
        QTest::newRow("empty below letter") << ""
                                            << "a" << -1;
        QTest::newRow("empty above lone pre-release") << ""
                                                      << "-beta" << 1;
        // With leading zeros gone, more digits mean a larger number, so no integer type has to
        // hold the value. Compared as text, the 1 would wrongly come before the 9.
        QTest::newRow("huge numbers by length") << "1.100000000000000000000000000000"
                                                << "1.99999999999999999999999999999" << 1;
        QTest::newRow("huge equal numbers") << "99999999999999999999999999999999"
                                            << "0099999999999999999999999999999999" << 0;
        // A revision after the release sorts above it, and so above its pre-releases too.
        QTest::newRow("revision above pre-release") << "1.2-3"
                                                    << "1.2-pre" << 1;
        QTest::newRow("zero section above pre-release") << "a0"
                                                        << "a-b" << 1;
        // By characters, ! (33) would come before - (45). The kind has to be looked at first,
        // which puts the pre-release below.
        QTest::newRow("punctuation above pre-release") << "1!"
                                                       << "1-a" << 1;
        QTest::newRow("number above pre-release text") << "1.2.0"
                                                       << "1.2-pre" << 1;
        // The left side is cut into 1, "." and a number, the right side into 1 and ".a", and "."
        // is a prefix of ".a". If the digit were taken as text, it would be compared with the a,
        // and the result would flip.
        QTest::newRow("other script digits as numbers") << QString::fromUtf8("1.\u0669") << "1.a" << -1;
    }

    void compare()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        const Version va(a);
        const Version vb(b);
        QCOMPARE(sign(va <=> vb), order);
        QCOMPARE(sign(vb <=> va), -order);
        // C++ derives the relational operators from <=>, but supplies == along with it only when
        // <=> is defaulted. Checking each operator catches an equality that disagrees with the
        // order, for example one that tells 1.02 from 1.2.
        QCOMPARE(va < vb, order < 0);
        QCOMPARE(va > vb, order > 0);
        QCOMPARE(va <= vb, order <= 0);
        QCOMPARE(va >= vb, order >= 0);
        QCOMPARE(va == vb, order == 0);
        QCOMPARE(va != vb, order != 0);
    }

    // Sorting needs a strict weak order: comparing pre-release suffixes with other text by characters only lets
    // some triples go round in a circle, which makes std::sort read past the ends of its range.
    void orderIsConsistent()
    {
        // An example of such a circle: 1 is below 1! because a missing section ranks below text,
        // 1! would be below 1-a by characters, and 1-a is below 1 as its pre-release.
        const QStringList texts = {
            "",
            "1",
            "1.2",
            "1.2-pre",
            "1.2-3",
            "1.2.1",
            "1!",
            "1-a",
            "1 a",
            "a",
            "a0",
            "a-b",
            "1.0",
            "1.00",
            "1.0-",
            "-beta",
            "1-+",
            "1.2+x",
            "10",
            "9",
            "b1",
            "1.2-rc1",
            "1.2 pre",
            "1..2",
            "1.2--a",
            "1.-",
            "1.2a",
            "1.2A",
            "1:",
            "\t1",
            "~",
            "1~",
            "1.2-",
            QString::fromUtf8("\u0669"),
            QString::fromUtf8("\u0661\u0660"),
            QString::fromUtf8("1.\u0669"),
            QString::fromUtf8("1.\u00e9"),
            QString::fromUtf8("\U0001D7CF"),
            "0",
            "00.1",
            "1.2.0",
            "1.2-pre1",
            "1.2-pre10",
            "1.2-pre2",
        };
        QList<Version> versions;
        for (const QString& text : texts)
            versions.append(Version(text));
        // Three nested loops check that a version equals itself, that swapping operands mirrors
        // the result, and that the order is transitive. Using <= includes ties, so equal texts
        // such as 1.0 and 1.00 must also rank alike against a third.
        for (const auto& a : versions) {
            QVERIFY2(sign(a <=> a) == 0, qPrintable(a.toString()));
            for (const auto& b : versions) {
                QVERIFY2(sign(a <=> b) == -sign(b <=> a), qPrintable(a.toString() + QStringLiteral(" / ") + b.toString()));
                for (const auto& c : versions) {
                    if (a <= b && b <= c)
                        QVERIFY2(a <= c,
                                 qPrintable(a.toString() + QStringLiteral(" <= ") + b.toString() + QStringLiteral(" <= ") + c.toString()));
                }
            }
        }
    }

    // Versions compare as their section lists do, also where a long shared beginning or characters outside ASCII
    // leave the quick comparison undecided, and the order stays consistent for any mix of shapes.
    void comparisonFollowsSections()
    {
        // The pieces are not sections, since neighbours can join: "1" and "0" make the number 10,
        // and "-" and "pre" make one pre-release. "+b" takes all pieces after it out of the
        // comparison.
        const QStringList pieces = {"0",
                                    "1",
                                    "9",
                                    "10",
                                    "007",
                                    "123456789012345678901234567890",
                                    ".",
                                    "-",
                                    " ",
                                    "a",
                                    "A",
                                    "pre",
                                    "rc",
                                    "~",
                                    "!",
                                    "+b",
                                    "_",
                                    QString(QChar(0)),
                                    QString::fromUtf8("é"),
                                    QString::fromUtf8("٣"),
                                    QString::fromUtf8("𝟏"),
                                    QString(251, u'7')};
        // The fixed seed produces the same versions on each run, so a failure can be repeated.
        QRandomGenerator random(1234);
        QList<Version> versions;
        for (int i = 0; i < 160; ++i) {
            QString text;
            // The upper bound is exclusive, so a text has 1 to 13 pieces.
            const int count = random.bounded(1, 14);
            for (int j = 0; j < count; ++j)
                text += pieces[random.bounded(pieces.size())];
            versions.append(Version(text));
        }
        // Pairs that share a long beginning and differ only past it.
        for (const char* tail : {"", ".1", "-pre1", ".0", " a", "a", "+x"})
            versions.append(Version("1.20.1.4.5.6.7.8" + QString::fromLatin1(tail)));

        // The plain reference order: it walks both section lists and stops at the first
        // difference, with no shortcut over the raw text.
        const auto bySections = [](const Version& a, const Version& b) {
            const auto sa = a.sections();
            const auto sb = b.sections();
            for (qsizetype i = 0; i < std::max(sa.size(), sb.size()); ++i) {
                // Past the end of the shorter list, value() returns a default-constructed section.
                // That default has to rank as Absent for the result to match the order of the
                // versions.
                const auto order = sa.value(i) <=> sb.value(i);
                if (order != 0)
                    return sign(order);
            }
            return 0;
        };
        // With 160 random and 7 fixed versions, the innermost loop runs 167^3 times, about 4.7
        // million, so adding versions lengthens the test quickly.
        for (const auto& a : versions) {
            for (const auto& b : versions) {
                QVERIFY2(sign(a <=> b) == bySections(a, b), qPrintable(a.toString() + QStringLiteral(" / ") + b.toString()));
                for (const auto& c : versions) {
                    if (a < b && b < c)
                        QVERIFY2(a < c,
                                 qPrintable(a.toString() + QStringLiteral(" < ") + b.toString() + QStringLiteral(" < ") + c.toString()));
                }
            }
        }
    }

    void sectionsCompareLikeVersions_data()
    {
        // The kinds travel as int, which QFETCH can read without the enum being registered as a
        // metatype. They are cast back when the sections are built.
        QTest::addColumn<int>("kindA");
        QTest::addColumn<QString>("a");
        QTest::addColumn<int>("kindB");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        QTest::newRow("numbers by length") << int(Kind::Numeric) << "10" << int(Kind::Numeric) << "9" << 1;
        // A numeric section with empty text is the number 0, which still ranks above having no
        // section.
        QTest::newRow("number above absent") << int(Kind::Numeric) << "" << int(Kind::Absent) << "" << 1;
        QTest::newRow("absent above pre-release") << int(Kind::Absent) << "" << int(Kind::PreRelease) << "-pre" << 1;
        QTest::newRow("absent below other") << int(Kind::Absent) << "" << int(Kind::Other) << "." << -1;
        QTest::newRow("pre-releases by text") << int(Kind::PreRelease) << "-rc" << int(Kind::PreRelease) << "-pre" << 1;
        QTest::newRow("others by text") << int(Kind::Other) << "." << int(Kind::Other) << "a" << -1;
        QTest::newRow("prefix is less") << int(Kind::Other) << "a" << int(Kind::Other) << "ab" << -1;
        // Read as a signed 16-bit value, 0xFFFF would be -1 and sort below the a.
        QTest::newRow("code units unsigned") << int(Kind::Other) << QString(QChar(0xFFFF)) << int(Kind::Other) << "a" << 1;
    }

    void sectionsCompareLikeVersions()
    {
        QFETCH(int, kindA);
        QFETCH(QString, a);
        QFETCH(int, kindB);
        QFETCH(QString, b);
        QFETCH(int, order);
        const Version::Section sa{Kind(kindA), a};
        const Version::Section sb{Kind(kindB), b};
        QCOMPARE(sign(sa <=> sb), order);
        QCOMPARE(sign(sb <=> sa), -order);
    }

    void sortsAList()
    {
        QList<Version> versions;
        for (const char* text : {"1.10", "1.2-pre1", "1.2", "1.9", "1.2.1", "1.2-rc1", "1.02", "b1.3", "1.0"})
            versions.append(Version(QString::fromLatin1(text)));
        std::sort(versions.begin(), versions.end());
        QStringList sorted;
        for (const auto& version : versions)
            sorted.append(version.toString());
        // The pre-releases come right before 1.2, in the order of their text. 1.10 follows 1.9
        // because numbers go by value, and b1.3 is last because it starts with text where the
        // others start with a number.
        QCOMPARE(sorted, QStringList({"1.0", "1.2-pre1", "1.2-rc1", "1.2", "1.02", "1.2.1", "1.9", "1.10", "b1.3"}));
    }

    void copiesCompareEqual()
    {
        Version copy;
        {
            // The original is destroyed before the copy is read, so a copy whose sections still
            // pointed into the original's own storage would be left dangling.
            const Version original(QStringLiteral("1.20.1-pre2"));
            copy = original;
        }
        QCOMPARE(describe(copy), QStringLiteral("N:1|O:.|N:20|O:.|N:1|P:-pre|N:2"));
        QVERIFY(copy == Version(QStringLiteral("1.20.1-pre2")));
    }

    void longTexts()
    {
        const QString digits(200000, u'9');
        const Version a(digits);
        // The second number is the first with a 1 in front, so it is one digit longer and
        // therefore larger, far beyond what an integer type holds.
        const Version b(u'1' + digits);
        QVERIFY(a < b);
        // Each "1." adds a number and a dot, hence 200000 sections. Against 1.1 the first three
        // sections are equal, and the next dot outranks the missing section.
        const QString dotted = QStringLiteral("1.").repeated(100000);
        QCOMPARE(Version(dotted).sections().size(), 200000);
        QVERIFY(Version(dotted) > Version(QStringLiteral("1.1")));
    }

    void debugOutput()
    {
        QString text;
        // The temporary QDebug is destroyed at the end of this statement, so its output is in the
        // string before the comparison. The 7 shows that automatic spacing works again after the
        // version, and the blank expected behind it comes from the same spacing.
        QDebug(&text) << Version(QStringLiteral("1.2-pre1")) << 7;
        QCOMPARE(text, QStringLiteral(R"(Version{ string: "1.2-pre1", sections: [ "1", ".", "2", "-pre", "1" ] } 7 )"));
    }
};

QTEST_GUILESS_MAIN(VersionTest)
#include "VersionTest.moc"
