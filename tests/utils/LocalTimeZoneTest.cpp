#include "utils/platform/LocalTimeZone.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class LocalTimeZoneTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void zoneNameOf_data()
    {
        QTest::addColumn<QString>("linkTarget");
        QTest::addColumn<bool>("copied");
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("a zone in a region") << "zoneinfo/Europe/Berlin" << false << QByteArray("Europe/Berlin");
        QTest::newRow("a zone at the top") << "zoneinfo/UTC" << false << QByteArray("UTC");
        QTest::newRow("relative link") << "../share/zoneinfo/Europe/Berlin" << false << QByteArray("Europe/Berlin");
        QTest::newRow("a file outside the zone folder") << "elsewhere/Berlin" << false << QByteArray();
        QTest::newRow("a copy, not a link") << "zoneinfo/Europe/Berlin" << true << QByteArray();
        QTest::newRow("a link to nothing") << "zoneinfo/Mars/Olympus" << false << QByteArray();
    }
    void zoneNameOf()
    {
        QFETCH(QString, linkTarget);
        QFETCH(bool, copied);
        QFETCH(QByteArray, name);
        QTemporaryDir dir;
        const QDir root(dir.path());
        QVERIFY(root.mkpath("share/zoneinfo/Europe") && root.mkpath("share/elsewhere") && root.mkpath("etc"));
        for (const char* zone : {"share/zoneinfo/Europe/Berlin", "share/zoneinfo/UTC", "share/elsewhere/Berlin"}) {
            QFile file(root.filePath(zone));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("TZif") == 4);
        }
        const QString localtime = root.filePath("etc/localtime");
        const QString target = linkTarget.startsWith("..") ? linkTarget : "../share/" + linkTarget;
        if (copied)
            QVERIFY(QFile::copy(root.filePath("share/" + linkTarget), localtime));
        else
            QVERIFY(QFile::link(target, localtime));
        QCOMPARE(LocalTimeZone::zoneNameOf(localtime, root.filePath("share/zoneinfo")), name);
    }
};

QTEST_GUILESS_MAIN(LocalTimeZoneTest)
#include "LocalTimeZoneTest.moc"
