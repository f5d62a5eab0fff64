#include "accounts/Scene.h"

#include <QTest>

using opengl::BoxGeometry;
using opengl::BoxSpec;
using Parts = opengl::Scene::Parts;

namespace {

// The x range that the boxes of a list cover, after their model matrices.
std::pair<float, float> xExtent(const BoxSpec& spec)
{
    float low = 1e9f, high = -1e9f;
    for (const auto& vertex : BoxGeometry::vertices(spec)) {
        const float x = (spec.model * vertex.position).x();
        low = qMin(low, x);
        high = qMax(high, x);
    }
    return {low, high};
}

}  // namespace

class SceneTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Classic arms are 4 wide at x = ±6, slim ones 3 wide at x = ±5.5; both touch the body at ±4.
    void arms_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<float>("outer");
        QTest::newRow("classic") << int(Parts::ClassicArms) << 8.0f;
        QTest::newRow("slim") << int(Parts::SlimArms) << 7.0f;
    }
    void arms()
    {
        QFETCH(int, list);
        QFETCH(float, outer);
        const QList<BoxSpec> arms = opengl::Scene::parts(Parts(list));
        QCOMPARE(arms.size(), 2);
        QCOMPARE(xExtent(arms.at(0)), std::make_pair(-outer, -4.0f));
        QCOMPARE(xExtent(arms.at(1)), std::make_pair(4.0f, outer));
        // Both arm widths take their texture from the same places of the skin.
        QCOMPARE(arms.at(0).textureOrigin, QPoint(40, 16));
        QCOMPARE(arms.at(1).textureOrigin, QPoint(32, 48));
        QCOMPARE(arms.at(0).textureBox.x(), outer - 4.0f);
    }

    // The outer layers lie over the parts they cover, a little larger, from the second layer of the skin.
    void outerLayers()
    {
        const QList<BoxSpec> base = opengl::Scene::parts(Parts::Base);
        const QList<BoxSpec> outer = opengl::Scene::parts(Parts::Outer);
        QCOMPARE(outer.size(), base.size());
        for (qsizetype i = 0; i < base.size(); ++i) {
            QCOMPARE(outer.at(i).position, base.at(i).position);
            QCOMPARE(outer.at(i).textureBox, base.at(i).textureBox);
            QVERIFY(outer.at(i).size.x() > base.at(i).size.x());
        }
        QCOMPARE(outer.at(0).size, QVector3D(9, 9, 9));
        QCOMPARE(outer.at(0).textureOrigin, QPoint(32, 0));
    }

    // The cape hangs behind the body, tilted back; both come from a 64 × 32 cape texture.
    void capeAndElytra()
    {
        const QList<BoxSpec> cape = opengl::Scene::parts(Parts::Cape);
        QCOMPARE(cape.size(), 1);
        QCOMPARE(cape.at(0).textureSize, QSize(64, 32));
        QCOMPARE(cape.at(0).size, QVector3D(10, 16, 1));
        // Its centre ends up behind the body (-z), its top nearer the back than its bottom.
        QVERIFY((cape.at(0).model * QVector4D(0, -8, 2.5f, 1)).z() < -2);
        QVERIFY((cape.at(0).model * QVector4D(0, 0, 2.5f, 1)).z() > (cape.at(0).model * QVector4D(0, -16, 2.5f, 1)).z());

        const QList<BoxSpec> elytra = opengl::Scene::parts(Parts::Elytra);
        QCOMPARE(elytra.size(), 2);
        for (const BoxSpec& wing : elytra) {
            QCOMPARE(wing.textureSize, QSize(64, 32));
            QCOMPARE(wing.textureOrigin, QPoint(22, 0));
            QCOMPARE(wing.textureBox, QVector3D(10, 20, 2));
        }
        // The second wing is the first one mirrored at the model's middle.
        const auto first = xExtent(elytra.at(0));
        const auto second = xExtent(elytra.at(1));
        QVERIFY(qAbs(first.first + second.second) < 1e-4f);
        QVERIFY(qAbs(first.second + second.first) < 1e-4f);
        // Spread apart: one wing to each side.
        const QVector4D centre(elytra.at(0).position, 1);
        QVERIFY((elytra.at(0).model * centre).x() > 1);
        QVERIFY((elytra.at(1).model * centre).x() < -1);
    }
};

QTEST_APPLESS_MAIN(SceneTest)
#include "SceneTest.moc"
