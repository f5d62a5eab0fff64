/*
 * Pins the rows of getOverrideDeps, in order: the two CurseForge pairs of Quilt and Fabric ids
 * come before the two Modrinth pairs.
 */
#include "platforms/OverrideDep.h"

#include <QTest>

using ModPlatform::ResourceProvider;

class OverrideDepTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fourRowsInOrder()
    {
        const auto rows = ModPlatform::getOverrideDeps();
        QCOMPARE(rows.size(), 4);
        const QList<std::tuple<QString, QString, QString, ResourceProvider>> expected = {
            {"634179", "306612", "API", ResourceProvider::FLAME},
            {"720410", "308769", "KotlinLibraries", ResourceProvider::FLAME},
            {"qvIfYCYJ", "P7dR8mSH", "API", ResourceProvider::MODRINTH},
            {"lwVhp9o5", "Ha28R6CL", "KotlinLibraries", ResourceProvider::MODRINTH},
        };
        // The size check must come first: a failed QCOMPARE leaves the function, so the index
        // stays inside the four expected rows.
        for (int i = 0; i < rows.size(); ++i)
            QCOMPARE(std::tuple(rows[i].quiltId, rows[i].fabricId, rows[i].label, rows[i].provider), expected[i]);
    }
};

QTEST_GUILESS_MAIN(OverrideDepTest)
#include "OverrideDepTest.moc"
