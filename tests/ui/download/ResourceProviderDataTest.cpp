/*
 * Checks the strings and the icon that the two provider factories return, with one data row per
 * platform whose first column picks the factory.
 */
#include "ui/download/ResourceProviderData.h"

#include <QTest>

#include "Screenshot.h"

using ResourceDownload::ResourceProviderData;

class ResourceProviderDataTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the rows, so the theme is set when records() asks for the icons.
    void initTestCase() { TestSupport::useBuiltInIconTheme(); }

    // The page ids are the platforms' machine names, which a resource's metadata names.
    void records_data()
    {
        QTest::addColumn<bool>("flame");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("metaEntryBase");
        QTest::addColumn<QString>("debugName");
        QTest::newRow("Modrinth") << false << "Modrinth"
                                  << "modrinth"
                                  << "ModrinthPacks"
                                  << "Modrinth";
        // Name and id say CurseForge while the other two strings say Flame, so none can be derived
        // from another.
        QTest::newRow("CurseForge") << true << "CurseForge"
                                    << "curseforge"
                                    << "FlameMods"
                                    << "Flame";
    }
    void records()
    {
        QFETCH(bool, flame);
        const ResourceProviderData provider = flame ? ResourceDownload::prepareFlame() : ResourceDownload::prepareModrinth();
        // QTEST compares with the column of that name in the current row.
        QTEST(provider.name, "name");
        QTEST(provider.id, "id");
        QTEST(provider.metaEntryBase, "metaEntryBase");
        QTEST(provider.debugName, "debugName");
        QVERIFY(!provider.icon.isNull());
    }
};

// Icons need a GUI application object, which this macro creates first.
QTEST_MAIN(ResourceProviderDataTest)
#include "ResourceProviderDataTest.moc"
