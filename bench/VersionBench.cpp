/*
 * Times parsing, sorting and both together on 100,000 generated version strings. initTestCase()
 * fills the shared texts once, before QtTest calls the benchmarks, and each benchmark turns them
 * into versions through parseAll(). The results are checked outside the timed blocks.
 */
#include "utils/Version.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>

// Sorting the versions of large lists (every game version, every file of a mod) must stay far below a second.
class VersionBench : public QObject {
    Q_OBJECT

    static constexpr int count = 100000;
    QStringList m_texts;

    // Shapes met in game, loader and mod version lists.
    static QString makeVersion(QRandomGenerator& random)
    {
        // bounded() excludes its limit, so n(21) gives 0 to 20.
        const auto n = [&](int bound) { return QString::number(random.bounded(bound)); };
        switch (random.bounded(8)) {
            case 0:
                return "1." + n(21) + '.' + n(5);
            case 1:
                return "1." + n(21) + "-pre" + n(10);
            case 2:
                return "1." + n(21) + "-rc" + n(4);
            case 3:
                // Gives shapes such as "20w14a", with a letter from a to d.
                return n(25) + 'w' + n(53) + QChar(u'a' + random.bounded(4));
            case 4:
                return "0." + n(16) + '.' + n(30) + "+build." + n(500);
            case 5:
                return "1." + n(21) + '.' + n(3) + '-' + n(50) + '.' + n(4) + '.' + n(200);
            case 6:
                return "1." + n(21) + " Pre-Release " + n(8);
            default:
                return "b1." + n(9) + '.' + n(7) + "_0" + n(2);
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The fixed seed yields the same texts in every run, which keeps timings comparable.
        QRandomGenerator random(20240601);
        for (int i = 0; i < count; ++i)
            m_texts.append(makeVersion(random));
    }

    void parse()
    {
        QList<Version> versions;
        QBENCHMARK
        {
            versions = parseAll();
        }
        QCOMPARE(versions.size(), count);
    }

    void sort()
    {
        // Parsed outside the timed block, so only the copy and the sort count.
        const QList<Version> parsed = parseAll();
        QList<Version> versions;
        // The block may be repeated; without a new copy each time, later rounds would sort a list
        // already in order.
        QBENCHMARK
        {
            versions = parsed;
            std::sort(versions.begin(), versions.end());
        }
        QVERIFY(std::is_sorted(versions.begin(), versions.end()));
    }

    void parseAndSort()
    {
        QList<Version> versions;
        QBENCHMARK
        {
            versions = parseAll();
            std::sort(versions.begin(), versions.end());
        }
        QVERIFY(std::is_sorted(versions.begin(), versions.end()));
    }

private:
    QList<Version> parseAll() const
    {
        QList<Version> versions;
        // Avoids regrowing the list inside the timed blocks.
        versions.reserve(count);
        for (const QString& text : m_texts)
            versions.append(Version(text));
        return versions;
    }
};

QTEST_GUILESS_MAIN(VersionBench)
#include "VersionBench.moc"
