/*
 * Writes small PNG pictures into a temporary directory and reads them back through SkinModel,
 * covering conversion to a 64x64 ARGB32 texture, rejected sizes, the flat preview, index entries
 * and renaming. Most tests take their picture from patterned() and put it on disk with save(), so
 * a colour in the result tells which source pixel it came from. The directory belongs to the test
 * object and outlives the single tests, so a file stays until a later save() uses the same name.
 */
#include "accounts/SkinModel.h"

#include <QTemporaryDir>
#include <QTest>

#include "FileFixtures.h"

namespace {

// Every pixel of its own colour, so that a copied pixel shows where it came from.
QImage patterned(int width, int height, int alpha = 255)
{
    // ARGB32 is not premultiplied, so a pixel with alpha 0 still holds its red, green and blue. Up
    // to a width of 64 the red value is x * 4, at most 252; wider pictures wrap around because
    // qRgba keeps only the low eight bits.
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba(x * 4, y * 4, 128, alpha));
    return image;
}

}  // namespace

class SkinModelTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString save(const QImage& image, const QString& name = QStringLiteral("skin.png"))
    {
        const QString path = m_dir.filePath(name);
        // An empty path after a failed write keeps a test from silently reading the picture an
        // earlier test left under the same name.
        return image.save(path, "PNG") ? path : QString();
    }

private Q_SLOTS:
    void anOldSkinGetsMirroredLeftLimbs_data()
    {
        QTest::addColumn<QRect>("source");
        QTest::addColumn<QPoint>("destination");
        QTest::newRow("right leg front") << QRect(4, 20, 4, 12) << QPoint(20, 52);
        QTest::newRow("right leg top") << QRect(4, 16, 4, 4) << QPoint(20, 48);
        // Mirroring also swaps the side faces: this one lies left of the front in the source (0
        // against 4) and right of it in the copy (24 against 20).
        QTest::newRow("right leg outer side") << QRect(0, 20, 4, 12) << QPoint(24, 52);
        QTest::newRow("right arm inner side") << QRect(48, 20, 4, 12) << QPoint(32, 52);
        QTest::newRow("right arm back") << QRect(52, 20, 4, 12) << QPoint(44, 52);
    }
    void anOldSkinGetsMirroredLeftLimbs()
    {
        QFETCH(QRect, source);
        QFETCH(QPoint, destination);
        // Transparent pixels keep their colour: the base layer shows it again.
        const QImage texture = SkinModel::getSkin(save(patterned(64, 32, 0)));
        QCOMPARE(texture.size(), QSize(64, 64));
        QCOMPARE(texture.format(), QImage::Format_ARGB32);
        for (int y = 0; y < source.height(); ++y) {
            for (int x = 0; x < source.width(); ++x) {
                // QRect::right() is the last column inside the rectangle, so for the leg front
                // column 20 of the copy must equal column 7 and column 23 must equal column 4.
                // Rows keep their order. Both pixels come from the finished texture, hence after
                // the base layer was made opaque.
                const QRgb from = texture.pixel(source.right() - x, source.top() + y);
                QCOMPARE(texture.pixel(destination.x() + x, destination.y() + y), from);
                QCOMPARE(qAlpha(from), 255);
            }
        }
    }

    void anOldSkinsFullyPaintedHatAreaMeansNoHat_data()
    {
        QTest::addColumn<int>("oddAlpha");
        QTest::addColumn<int>("hatAlpha");
        QTest::newRow("all opaque") << 255 << 0;
        // The limit is alpha 128: with it the whole area still counts as painted and the hat is
        // cleared, while a single 127 keeps the hat.
        QTest::newRow("all at least half") << 128 << 0;
        QTest::newRow("one pixel below half") << 127 << 255;
    }
    void anOldSkinsFullyPaintedHatAreaMeansNoHat()
    {
        QFETCH(int, oddAlpha);
        QFETCH(int, hatAlpha);
        QImage old = patterned(64, 32);
        // The odd pixel is the last one of the 64x32 picture, below the hat's own 16 rows, so the
        // area that decides about the hat has to reach down to that corner.
        old.setPixel(63, 31, qRgba(1, 2, 3, oddAlpha));
        const QImage texture = SkinModel::getSkin(save(old));
        // Only alpha may change here: the red at column 40 is 40 * 4 = 160 whether the hat is kept
        // or cleared.
        QCOMPARE(qAlpha(texture.pixel(40, 8)), hatAlpha);
        // The colour stays.
        QCOMPARE(qRed(texture.pixel(40, 8)), 160);
        // The body below is base layer: opaque.
        QCOMPARE(qAlpha(texture.pixel(40, 20)), 255);
    }

    void baseLayersBecomeOpaqueAndOverlaysStayAsDrawn()
    {
        const QImage texture = SkinModel::getSkin(save(patterned(64, 64, 0)));
        // Corners of the three base areas: (0, 0) to (31, 15), (0, 16) to (63, 31) and (16, 48) to
        // (47, 63). The red check shows that colour hidden under alpha 0 survives, such as 31 * 4
        // = 124.
        for (const QPoint base : {QPoint(0, 0), QPoint(31, 15), QPoint(0, 16), QPoint(63, 31), QPoint(16, 48), QPoint(47, 63)}) {
            QCOMPARE(qAlpha(texture.pixel(base)), 255);
            QCOMPARE(qRed(texture.pixel(base)), base.x() * 4);
        }
        // Points just outside those areas, where an area one pixel too large would show up as
        // alpha 255.
        for (const QPoint overlay : {QPoint(32, 0), QPoint(0, 32), QPoint(63, 47), QPoint(0, 48), QPoint(48, 48)})
            QCOMPARE(qAlpha(texture.pixel(overlay)), 0);
    }

    void everyAcceptedFormatBecomesArgb32_data()
    {
        QTest::addColumn<QImage::Format>("format");
        QTest::newRow("palette") << QImage::Format_Indexed8;
        QTest::newRow("no alpha") << QImage::Format_RGB32;
        QTest::newRow("grey") << QImage::Format_Grayscale8;
        QTest::newRow("16 bits per channel") << QImage::Format_RGBA64;
    }
    void everyAcceptedFormatBecomesArgb32()
    {
        QFETCH(QImage::Format, format);
        const QString path = save(patterned(64, 64).convertToFormat(format));
        // Without this guard a file that loads as ARGB32 anyway would pass without any conversion
        // taking place.
        QVERIFY(QImage(path).format() != QImage::Format_ARGB32);
        const SkinModel skin(path);
        QVERIFY(skin.isValid());
        QCOMPARE(skin.getTexture().format(), QImage::Format_ARGB32);
    }

    void otherSizesAreNoSkins_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("128x64") << QSize(128, 64);
        // Width 64 alone is not enough: the height has to be 32 or 64.
        QTest::newRow("64x48") << QSize(64, 48);
        QTest::newRow("32x32") << QSize(32, 32);
    }
    void otherSizesAreNoSkins()
    {
        QFETCH(QSize, size);
        const SkinModel skin(save(patterned(size.width(), size.height())));
        QVERIFY(!skin.isValid());
        // The rejected picture stays in the model at its own size, so callers must ask isValid()
        // rather than test for an empty texture.
        QCOMPARE(skin.getTexture().size(), size);
        QVERIFY(!SkinModel(m_dir.filePath("missing.png")).isValid());
    }

    void slimArmsLeaveTheOuterColumnsEmpty_data()
    {
        QTest::addColumn<bool>("slim");
        QTest::newRow("classic") << false;
        QTest::newRow("slim") << true;
    }
    void slimArmsLeaveTheOuterColumnsEmpty()
    {
        QFETCH(bool, slim);
        // Columns 0 and 15 bound one figure, 20 and 35 the other, and rows 10 to 21 are the 12
        // rows of the arms. Slim arms are a column narrower, which leaves these outer columns
        // transparent.
        const QImage preview = SkinModel::generatePreviews(SkinModel::getSkin(save(patterned(64, 64))), slim);
        QCOMPARE(preview.size(), QSize(36, 36));
        for (const int column : {0, 15, 20, 35})
            for (int y = 10; y <= 21; ++y)
                QCOMPARE(qAlpha(preview.pixel(column, y)), slim ? 0 : 255);
        // The opaque hat covers the head.
        QCOMPARE(preview.pixel(4, 2), SkinModel::getSkin(m_dir.filePath("skin.png")).pixel(40, 8));
    }

    void indexEntries()
    {
        save(patterned(64, 64), QStringLiteral("my.skin.png"));
        const QDir folder(m_dir.path());
        // The dot in the name must not be taken for the start of a file suffix: the file is
        // my.skin.png.
        const SkinModel skin(folder, QJsonObject{{"name", "my.skin"}, {"capeId", "c1"}, {"url", "https://t/1"}, {"model", "slim"}});
        QVERIFY(skin.isValid());
        QCOMPARE(skin.name(), QStringLiteral("my.skin"));
        // Model names are compared with their case, so "slim" falls back to CLASSIC and is written
        // out that way, while "SLIM" is recognised.
        QCOMPARE(skin.getModel(), SkinModel::CLASSIC);
        QCOMPARE(skin.toJSON(), (QJsonObject{{"name", "my.skin"}, {"capeId", "c1"}, {"url", "https://t/1"}, {"model", "CLASSIC"}}));
        QCOMPARE(SkinModel(folder, QJsonObject{{"name", "my.skin"}, {"model", "SLIM"}}).getModel(), SkinModel::SLIM);

        // A name from the index never reaches a file outside the folder.
        QTemporaryDir outside;
        QVERIFY(patterned(64, 64).save(outside.filePath("stray.png")));
        // Both temporary directories have the same parent, so one step up and the other's name
        // lead to the stray picture.
        const QString up = QStringLiteral("../") + QFileInfo(outside.path()).fileName() + QStringLiteral("/stray");
        // Proves that the path leads to an existing file, so the refusals below can't come from a
        // missing one.
        QVERIFY(QFile::exists(QDir(m_dir.path()).absoluteFilePath(up + ".png")));
        QVERIFY(!SkinModel(folder, QJsonObject{{"name", up}}).isValid());
        QVERIFY(!SkinModel(folder, QJsonObject{{"name", outside.filePath("stray")}}).isValid());
    }

    void renaming()
    {
        SkinModel skin(save(patterned(64, 64), QStringLiteral("steve.png")));
        save(patterned(64, 64), QStringLiteral("alex.png"));
        const QString before = skin.getPath();
        // An existing target is refused instead of overwritten, and a refused rename leaves the
        // model's path as it was.
        QVERIFY(!skin.rename(QStringLiteral("alex")));
        QCOMPARE(skin.getPath(), before);
        for (const QString& name : {QStringLiteral("../steve"), QStringLiteral("sub/steve"), QStringLiteral("/tmp/steve")}) {
            QVERIFY2(!skin.rename(name), qPrintable(name));
            QCOMPARE(skin.getPath(), before);
        }
        QVERIFY(skin.rename(QStringLiteral("herobrine")));
        QCOMPARE(skin.name(), QStringLiteral("herobrine"));
        QVERIFY(QFile::exists(m_dir.filePath("herobrine.png")));
        QVERIFY(!QFile::exists(before));
    }
};

QTEST_MAIN(SkinModelTest)
#include "SkinModelTest.moc"
