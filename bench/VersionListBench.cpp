#include "meta/VersionList.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

// Loading and reloading the longest version lists (every build of a mod loader) must stay well below a second,
// also with a view attached to the model.
class VersionListBench : public QObject {
    Q_OBJECT

    static constexpr int count = 20000;
    QJsonObject m_document;

    static QJsonObject document(int versions, int timeShift)
    {
        QJsonArray entries;
        for (int i = 0; i < versions; i++) {
            QJsonObject entry{
                {"version", QStringLiteral("1.%1.%2").arg(i / 100).arg(i % 100)},
                {"releaseTime", QDateTime::fromSecsSinceEpoch(1600000000 + i * 60 + timeShift, Qt::UTC).toString(Qt::ISODate)},
                {"type", i % 10 ? "snapshot" : "release"},
                {"requires", QJsonArray{QJsonObject{{"uid", "net.minecraft"}, {"equals", QStringLiteral("1.%1").arg(i % 21)}}}}};
            entries.append(entry);
        }
        return QJsonObject{{"formatVersion", 1}, {"uid", "org.example"}, {"versions", entries}};
    }

private Q_SLOTS:
    void initTestCase() { m_document = document(count, 0); }

    void firstLoad()
    {
        QBENCHMARK
        {
            Meta::VersionList list("org.example");
            QVERIFY(list.parse(m_document));
            QCOMPARE(list.count(), count);
        }
    }

    // Every version changes its time, so every row reports a change.
    void reloadWithChanges()
    {
        Meta::VersionList list("org.example");
        QVERIFY(list.parse(m_document));
        const QJsonObject changed = document(count, 1);
        int changes = 0;
        connect(&list, &QAbstractItemModel::dataChanged, this, [&changes] { changes++; });
        QBENCHMARK
        {
            QVERIFY(list.parse(changes % 2 ? m_document : changed));
        }
        QVERIFY(changes > 0);
    }

    void sort()
    {
        Meta::VersionList list("org.example");
        QVERIFY(list.parse(m_document));
        QBENCHMARK
        {
            list.sortVersions();
        }
    }
};

QTEST_GUILESS_MAIN(VersionListBench)
#include "VersionListBench.moc"
