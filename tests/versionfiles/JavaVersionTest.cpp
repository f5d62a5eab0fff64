/*
 * Checks how JavaVersion reads version texts, builds versions from numbers and orders them. A text
 * is split into major, minor, security and prerelease, and from the major number follow the
 * answers to isModular() and defaultsToUtf8(). The order tests cover single pairs first and then
 * all combinations of a mixed list, because sorting needs a consistent order even when some texts
 * cannot be parsed.
 */
#include "versionfiles/JavaVersion.h"

#include <QTest>

// Lets the order test store versions in its data columns, which are QVariants.
Q_DECLARE_METATYPE(JavaVersion)

class JavaVersionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("parsed");
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("security");
        QTest::addColumn<QString>("prerelease");
        QTest::addColumn<bool>("modular");
        QTest::addColumn<bool>("utf8");
        // In the old scheme the leading 1. is dropped: 1.8.0_292 has major 8, minor 0 and security
        // 292. What follows the dash becomes the prerelease.
        QTest::newRow("legacy with build") << "1.8.0_292-b10" << true << 8 << 0 << 292 << "b10" << false << false;
        QTest::newRow("legacy") << "1.8.0_292" << true << 8 << 0 << 292 << "" << false << false;
        QTest::newRow("legacy major only") << "1.8" << true << 8 << 0 << 0 << "" << false << false;
        // Nine is the first modular major, so this row and the 1.8 rows mark that limit.
        QTest::newRow("nine") << "9" << true << 9 << 0 << 0 << "" << true << false;
        QTest::newRow("seventeen") << "17.0.2" << true << 17 << 0 << 2 << "" << true << false;
        // Eighteen is the first major that defaults to UTF-8; the 17 rows lie just below.
        QTest::newRow("eighteen") << "18" << true << 18 << 0 << 0 << "" << true << true;
        // A build after a plus sign is dropped and is not a prerelease, so it does not rank the
        // version below its release.
        QTest::newRow("build after plus") << "17.0.8+7" << true << 17 << 0 << 8 << "" << true << false;
        QTest::newRow("early access") << "21-ea" << true << 21 << 0 << 0 << "ea" << true << true;
        // The number is found anywhere in the text, so leading words do no harm.
        QTest::newRow("not anchored") << "abc 11.0.2" << true << 11 << 0 << 2 << "" << true << false;
        // Text without a number leaves the numbers at 0, and both feature questions are answered
        // with no.
        QTest::newRow("default candidate") << "java" << false << 0 << 0 << 0 << "" << false << false;
        QTest::newRow("empty") << "" << false << 0 << 0 << 0 << "" << false << false;
        // The major does not fit an int and becomes 0, while the minor 1 is still read. The text
        // counts as parsed, but 0 is below 9 and so not modular.
        QTest::newRow("major beyond 32 bits") << "99999999999.1" << true << 0 << 1 << 0 << "" << false << false;
    }

    void parse()
    {
        QFETCH(QString, text);
        const JavaVersion version(text);
        // The original text is kept as it came, also when it cannot be parsed.
        QCOMPARE(version.toString(), text);
        QTEST(version.isParsed(), "parsed");
        QTEST(version.major(), "major");
        QTEST(version.minor(), "minor");
        QTEST(version.security(), "security");
        QTEST(version.prerelease(), "prerelease");
        QTEST(version.isModular(), "modular");
        QTEST(version.defaultsToUtf8(), "utf8");
    }

    void assignmentParsesAgain()
    {
        JavaVersion version("21-ea");
        // Assigning a text must reset what the old one left behind: major 21 and prerelease ea
        // would otherwise survive, as the new text sets neither.
        version = QStringLiteral("java");
        QVERIFY(!version.isParsed());
        QCOMPARE(version.major(), 0);
        QVERIFY(version.prerelease().isNull());
    }

    void numeric_data()
    {
        QTest::addColumn<QList<int>>("numbers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("prerelease");
        // Zero parts at the end are left out of the text, but a zero before a later number stays:
        // 17, 0, 1, 0 gives 17.0.1.
        QTest::newRow("major only") << QList<int>{17, 0, 0, 0} << "17"
                                    << "";
        QTest::newRow("security") << QList<int>{17, 0, 1, 0} << "17.0.1"
                                  << "";
        QTest::newRow("minor") << QList<int>{17, 2, 0, 0} << "17.2"
                               << "";
        // A build number forces all four parts into the text and also serves as the prerelease.
        QTest::newRow("build") << QList<int>{21, 0, 0, 5} << "21.0.0.5"
                               << "5";
        QTest::newRow("all") << QList<int>{21, 0, 2, 13} << "21.0.2.13"
                             << "13";
    }

    void numeric()
    {
        QFETCH(QList<int>, numbers);
        const JavaVersion version(numbers[0], numbers[1], numbers[2], numbers[3], "name");
        QTEST(version.toString(), "text");
        QTEST(version.prerelease(), "prerelease");
        QVERIFY(version.isParsed());
        // The name is only a label beside the numbers and does not enter toString().
        QCOMPARE(version.versionName(), "name");
        QCOMPARE(version.major(), numbers[0]);
    }

    void order_data()
    {
        QTest::addColumn<JavaVersion>("a");
        QTest::addColumn<JavaVersion>("b");
        // -1: a < b, 0: a == b, 1: a > b.
        QTest::addColumn<int>("order");
        QTest::newRow("prerelease before release") << JavaVersion("17.0.1-ea") << JavaVersion("17.0.1") << -1;
        QTest::newRow("prereleases naturally") << JavaVersion("17.0.1-ea") << JavaVersion("17.0.1-ea2") << -1;
        QTest::newRow("security") << JavaVersion("17.0.1") << JavaVersion("17.0.2") << -1;
        // As text 17.0.10 would sort before 17.0.9, because 1 comes before 9.
        QTest::newRow("numbers, not text") << JavaVersion("17.0.10") << JavaVersion("17.0.9") << 1;
        QTest::newRow("leading zero") << JavaVersion("17.0.01") << JavaVersion("17.0.1") << 0;
        QTest::newRow("trailing text") << JavaVersion("17.0.1 LTS") << JavaVersion("17.0.1") << 0;
        QTest::newRow("legacy below modern") << JavaVersion("1.8.0_292") << JavaVersion("17.0.2") << -1;
        QTest::newRow("unparsed by text") << JavaVersion("java") << JavaVersion("17") << 1;
        QTest::newRow("build number before release") << JavaVersion(21, 0, 2, 13) << JavaVersion("21.0.2") << -1;
        QTest::newRow("numeric equals parsed") << JavaVersion(17, 0, 8) << JavaVersion("17.0.8") << 0;
        // Parsed and unparsed versions mixed: every parsed one comes first, whatever the texts say.
        QTest::newRow("parsed by numbers") << JavaVersion("10") << JavaVersion("1.11") << -1;
        QTest::newRow("parsed before unparsed") << JavaVersion("1.11") << JavaVersion("1.x") << -1;
        // Comparing this pair as text would put 1.x before 10, since a dot sorts before a zero.
        // With 10 before 1.11 and 1.11 before 1.x that would close a circle.
        QTest::newRow("unparsed after parsed") << JavaVersion("1.x") << JavaVersion("10") << 1;
    }

    // The order that sorts the Java list is a strict weak order over parsed and unparsed versions alike:
    // irreflexive, transitive, and with transitive equivalence.
    void orderIsStrictAndWeak()
    {
        // The list mixes spellings of equal versions, legacy and modern numbers, case variants,
        // the empty text and half-numeric words. Its 20 entries give 8000 triples.
        const QStringList texts{"10",   "1.11", "1.x", "9",  "1.8.0_292", "8",     "17.0.1-ea", "17.0.1", "17.0.01", "java",
                                "Java", "1.10", "x10", "x9", "",          "21-ea", "21",        "1.",     "10a",     "unknown"};
        QList<JavaVersion> versions;
        for (const QString& text : texts)
            versions.append(JavaVersion(text));
        // Equivalence is derived from the less-than operator alone, because that is all std::sort
        // uses; an order that breaks these rules makes its behaviour undefined.
        const auto equivalent = [](const JavaVersion& a, const JavaVersion& b) { return !(a < b) && !(b < a); };
        for (const JavaVersion& a : versions) {
            QVERIFY2(!(a < a), qPrintable(a.toString()));
            for (const JavaVersion& b : versions) {
                for (const JavaVersion& c : versions) {
                    const QString triple = QStringLiteral("%1, %2, %3").arg(a.toString(), b.toString(), c.toString());
                    if (a < b && b < c)
                        QVERIFY2(a < c, qPrintable(triple));
                    if (equivalent(a, b) && equivalent(b, c))
                        QVERIFY2(equivalent(a, c), qPrintable(triple));
                }
            }
        }
    }

    void order()
    {
        QFETCH(JavaVersion, a);
        QFETCH(JavaVersion, b);
        QFETCH(int, order);
        // All six operators are held against one expected number, so changing one of them alone
        // cannot go unnoticed.
        QCOMPARE(a < b, order < 0);
        QCOMPARE(a == b, order == 0);
        QCOMPARE(a > b, order > 0);
        QCOMPARE(a <= b, order <= 0);
        QCOMPARE(a >= b, order >= 0);
        // With the operands swapped the answer must turn round as well.
        QCOMPARE(b<a, order> 0);
        QCOMPARE(b > a, order < 0);
    }
};

QTEST_GUILESS_MAIN(JavaVersionTest)
#include "JavaVersionTest.moc"
