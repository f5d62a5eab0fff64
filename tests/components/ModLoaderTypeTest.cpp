/*
 * Checks ModLoaderType, which wraps a small number and looks up the name, component id, lowest
 * game version and icon that belong to it. The table test covers each defined value and the
 * numbers just outside the range. The other tests cover the properties that containers and
 * settings rely on: version comparison, order, hashing and storage in a QVariant. The numbers are
 * spelled out in the rows, so renumbering a loader makes the tests fail.
 */
#include "components/ModLoaderType.h"

#include <QTest>
#include <QVariant>

class ModLoaderTypeTest : public QObject {
    Q_OBJECT

private slots:
    void table_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<QString>("componentId");  // "-" for none
        QTest::addColumn<QString>("minGameVersion");
        QTest::addColumn<QString>("icon");
        QTest::newRow("NeoForge") << 1 << "NeoForge"
                                  << "net.neoforged"
                                  << "-"
                                  << "neoforged";
        QTest::newRow("Forge") << 2 << "Forge"
                               << "net.minecraftforge"
                               << "-"
                               << "forge";
        QTest::newRow("LiteLoader") << 3 << "LiteLoader"
                                    << "com.mumfrey.liteloader"
                                    << "-"
                                    << "liteloader";
        // Fabric and Quilt are the two loaders with a lowest game version, 1.14 for both.
        QTest::newRow("Fabric") << 4 << "Fabric"
                                << "net.fabricmc.fabric-loader"
                                << "1.14"
                                << "fabricmc";
        QTest::newRow("Quilt") << 5 << "Quilt"
                               << "org.quiltmc.quilt-loader"
                               << "1.14"
                               << "quiltmc";
        // From here to the last defined value, the loaders have a name to show but no component,
        // lowest version or icon. Callers have to handle the empty optionals.
        QTest::newRow("Babric") << 6 << "Babric"
                                << "-"
                                << "-"
                                << "-";
        // The shown name differs from the row's name here, so one cannot be derived from the
        // other.
        QTest::newRow("BTA") << 7 << "BTA (Babric)"
                             << "-"
                             << "-"
                             << "-";
        QTest::newRow("Legacy Fabric") << 8 << "Legacy Fabric"
                                       << "-"
                                       << "-"
                                       << "-";
        QTest::newRow("Ornithe") << 9 << "Ornithe"
                                 << "-"
                                 << "-"
                                 << "-";
        QTest::newRow("Rift") << 10 << "Rift"
                              << "-"
                              << "-"
                              << "-";
        QTest::newRow("Data Pack") << 11 << "Data Pack"
                                   << "-"
                                   << "-"
                                   << "-";
        // 0 and 12 lie directly below and above the defined values 1 to 11. Such a number can
        // still be held, but gives an empty name and no other data.
        QTest::newRow("undefined 0") << 0 << ""
                                     << "-"
                                     << "-"
                                     << "-";
        QTest::newRow("undefined 12") << 12 << ""
                                      << "-"
                                      << "-"
                                      << "-";
    }

    void table()
    {
        QFETCH(int, value);
        const ModLoaderType type{quint8(value)};
        QTEST(type.displayName(), "displayName");
        // The "-" replaces a missing value, so an optional that holds an empty string would fail
        // and not pass as missing.
        QTEST(type.componentId().value_or("-"), "componentId");
        QTEST(type.minGameVersion().value_or(Version("-")).toString(), "minGameVersion");
        QTEST(type.icon().value_or("-"), "icon");
    }

    void lowestVersionComparesAsAVersion()
    {
        // The optional is read without a check, which relies on Quilt having a lowest version, as
        // its table row requires.
        const Version quilt = *ModLoaderType(ModLoaderType::Quilt).minGameVersion();
        QVERIFY(quilt == Version("1.14"));
        QVERIFY(quilt < Version("1.14.4"));
        // As plain text "1.14" would sort before "1.9". Comparing the parts as numbers puts 14
        // after 9.
        QVERIFY(quilt > Version("1.9"));
    }

    void valuesInOrderAndInVariants()
    {
        const QList<ModLoaderType> all = ModLoaderType::all();
        QCOMPARE(all.size(), 11);
        // The values follow each other without gaps, from 1 at index 0 to 11 at index 10. A new
        // loader has to extend both this list and the count above.
        for (int i = 0; i < all.size(); ++i)
            QCOMPARE(int(all[i].value()), i + 1);
        // The order is that of the numbers, 2 before 4, not that of the names, where Fabric would
        // come first.
        QVERIFY(ModLoaderType(ModLoaderType::Forge) < ModLoaderType(ModLoaderType::Fabric));
        // The named constant and the bare number 2 must be equal and hash alike, or the set would
        // hold two entries.
        QCOMPARE(QSet<ModLoaderType>({ModLoaderType::Forge, ModLoaderType(quint8(2))}).size(), 1);
        // The whole optional goes through the QVariant and back, so the type has to be usable
        // there in its optional form.
        const QVariant held = QVariant::fromValue(std::optional<ModLoaderType>(ModLoaderType::Rift));
        QCOMPARE(held.value<std::optional<ModLoaderType>>(), std::optional<ModLoaderType>(ModLoaderType::Rift));
    }
};

QTEST_GUILESS_MAIN(ModLoaderTypeTest)
#include "ModLoaderTypeTest.moc"
