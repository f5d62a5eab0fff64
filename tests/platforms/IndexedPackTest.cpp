/*
 * Checks the starting values of a project record, its passage through QVariant by value, by shared
 * pointer and in a list, and the web address built from a provider and an id. The address cases
 * come from a data table and are compared as exact text.
 */
#include "platforms/IndexedPack.h"

#include <QTest>

using ModPlatform::IndexedPack;
using ModPlatform::ResourceProvider;

class IndexedPackTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void defaults()
    {
        const IndexedPack pack;
        QVERIFY(pack.addonId.isNull());
        // True from the start, unlike versionsLoaded: a fresh record does not count as lacking
        // extra data.
        QVERIFY(pack.extraDataLoaded);
        QVERIFY(!pack.versionsLoaded);
        QCOMPARE(pack.side, ModPlatform::Side::NONE);
        QCOMPARE(pack.resourceType, ModPlatform::ResourceType::UNKNOWN);
    }

    void travelsInAVariant()
    {
        IndexedPack pack;
        pack.name = "Sodium";
        const auto shared = std::make_shared<IndexedPack>(pack);
        QCOMPARE(QVariant::fromValue(pack).value<IndexedPack>().name, "Sodium");
        // Shared pointers compare by address, so this holds only if the variant hands back the
        // same object and not a copy of it.
        QCOMPARE(QVariant::fromValue(shared).value<IndexedPack::Ptr>(), shared);
        QCOMPARE(QVariant::fromValue(QList<IndexedPack>{pack}).value<QList<IndexedPack>>().size(), 1);
    }

    void metaUrl_data()
    {
        QTest::addColumn<ResourceProvider>("provider");
        QTest::addColumn<QVariant>("id");
        QTest::addColumn<QString>("url");
        QTest::newRow("CurseForge integer id") << ResourceProvider::FLAME << QVariant(306612)
                                               << "https://www.curseforge.com/projects/306612";
        QTest::newRow("Modrinth text id") << ResourceProvider::MODRINTH << QVariant("qvIfYCYJ") << "https://modrinth.com/mod/qvIfYCYJ";
        // The cast gives a provider without its own case; the address then falls back to the
        // Modrinth form.
        QTest::newRow("any other value is Modrinth") << static_cast<ResourceProvider>(7) << QVariant("x") << "https://modrinth.com/mod/x";
    }
    void metaUrl()
    {
        QFETCH(ResourceProvider, provider);
        QFETCH(QVariant, id);
        QFETCH(QString, url);
        QCOMPARE(ModPlatform::getMetaURL(provider, id), url);
    }
};

QTEST_GUILESS_MAIN(IndexedPackTest)
#include "IndexedPackTest.moc"
