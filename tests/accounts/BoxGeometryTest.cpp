#include "accounts/BoxGeometry.h"

#include <QTest>

using opengl::BoxGeometry;
using opengl::BoxSpec;

namespace {

// The texture pixels a face covers: its texture coordinates taken back to a 64 × 64 texture.
QRectF texturePixels(const QList<QVector2D>& uvs, int face, QSize texture = {64, 64})
{
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    for (int i = face * 4; i < face * 4 + 4; ++i) {
        const float x = uvs.at(i).x() * float(texture.width());
        const float y = (1.0f - uvs.at(i).y()) * float(texture.height());
        left = qMin(left, x);
        right = qMax(right, x);
        top = qMin(top, y);
        bottom = qMax(bottom, y);
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

}  // namespace

class BoxGeometryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The head's faces, unfolded from (0, 0) with an 8 × 8 × 8 box, as the skin format lays them out.
    void headFaces_data()
    {
        QTest::addColumn<int>("face");
        QTest::addColumn<QRectF>("pixels");
        QTest::newRow("front") << 0 << QRectF(8, 8, 8, 8);
        QTest::newRow("left of the player") << 1 << QRectF(16, 8, 8, 8);
        QTest::newRow("back") << 2 << QRectF(24, 8, 8, 8);
        QTest::newRow("right of the player") << 3 << QRectF(0, 8, 8, 8);
        QTest::newRow("bottom") << 4 << QRectF(16, 0, 8, 8);
        QTest::newRow("top") << 5 << QRectF(8, 0, 8, 8);
    }
    void headFaces()
    {
        QFETCH(int, face);
        QFETCH(QRectF, pixels);
        const QList<QVector2D> uvs = opengl::getCubeUVs(0, 0, 8, 8, 8, 64, 64);
        QCOMPARE(uvs.size(), 24);
        QCOMPARE(texturePixels(uvs, face), pixels);
    }

    // The front face's first vertex is its lower left corner, the bottom face's its far left one.
    void cornerOrder()
    {
        const QList<QVector2D> uvs = opengl::getCubeUVs(0, 0, 8, 8, 8, 64, 64);
        QCOMPARE(uvs.at(0), QVector2D(8.0f / 64, 1.0f - 16.0f / 64));
        QCOMPARE(uvs.at(3), QVector2D(16.0f / 64, 1.0f - 8.0f / 64));
        QCOMPARE(uvs.at(16), QVector2D(16.0f / 64, 1.0f));
        QCOMPARE(uvs.at(19), QVector2D(24.0f / 64, 1.0f - 8.0f / 64));
    }

    // A box spans its position ± half its size; the texture size scales the coordinates.
    void verticesPlaceTheUnitCube()
    {
        const BoxSpec spec{{4, 12, 4}, {-6, -6, 0}, {40, 16}, {4, 12, 4}, {64, 32}, {}};
        const QList<opengl::VertexData> vertices = BoxGeometry::vertices(spec);
        QCOMPARE(vertices.size(), 24);
        QCOMPARE(vertices.at(0).position, QVector4D(-8, -12, 2, 1));
        QCOMPARE(vertices.at(3).position, QVector4D(-4, 0, 2, 1));
        QCOMPARE(vertices.at(0).texCoord, QVector2D(44.0f / 64, 1.0f - 32.0f / 32));
        for (const auto& vertex : vertices) {
            QVERIFY(qAbs(vertex.position.x() + 6) <= 2);
            QVERIFY(qAbs(vertex.position.y() + 6) <= 6);
            QVERIFY(qAbs(vertex.position.z()) <= 2);
        }
    }
};

QTEST_APPLESS_MAIN(BoxGeometryTest)
#include "BoxGeometryTest.moc"
