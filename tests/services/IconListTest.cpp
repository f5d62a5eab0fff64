#include "services/IconList.h"

#include "Screenshot.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString builtinFolder = QStringLiteral(":/icons/tarvoss/scalable/instances/");

QImage pictureOf(const QIcon& icon)
{
    return icon.pixmap(QSize(32, 32)).toImage();
}

}  // namespace

class IconListTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void unknownKeysGetTheGrassIcon()
    {
        QTemporaryDir custom;
        IconList list({builtinFolder}, custom.path());
        const QImage grass = pictureOf(QIcon(builtinFolder + QStringLiteral("grass.svg")));
        QVERIFY(!grass.isNull());
        QCOMPARE(pictureOf(list.getIcon(QStringLiteral("grass"))), grass);
        QCOMPARE(pictureOf(list.getIcon(QStringLiteral("default"))), grass);
        QCOMPARE(pictureOf(list.getIcon(QStringLiteral("no-such-key"))), grass);
        QCOMPARE(list.getDirectory(), QDir(custom.path()).absolutePath());
    }

    void withoutGrassAnUnknownKeyGivesANullIcon()
    {
        QTemporaryDir custom;
        IconList list({}, custom.path());
        QVERIFY(list.getIcon(QStringLiteral("no-such-key")).isNull());
    }

    void aRescanTellsThatEveryIconMayHaveChanged()
    {
        QTemporaryDir custom;
        IconList list({builtinFolder}, custom.path());
        QSignalSpy updated(&list, &IconList::iconUpdated);
        QVERIFY(QFile::copy(builtinFolder + QStringLiteral("grass.svg"), QDir(custom.path()).filePath(QStringLiteral("mine.svg"))));
        list.directoryChanged(custom.path());
        QCOMPARE(updated.count(), 1);
        QCOMPARE(updated.at(0).at(0).toString(), QString());
        QVERIFY(list.iconFileExists(QStringLiteral("mine")));
    }

    // Icons are kept once made; a rescan drops them, so a replaced file shows its new picture.
    void aRescanShowsAReplacedPicture()
    {
        QTemporaryDir custom;
        IconList list({builtinFolder}, custom.path());
        const QString file = QDir(custom.path()).filePath(QStringLiteral("mine.png"));
        const auto writePicture = [&](Qt::GlobalColor color) {
            QImage picture(32, 32, QImage::Format_ARGB32);
            picture.fill(color);
            return picture.save(file);
        };
        QVERIFY(writePicture(Qt::red));
        list.directoryChanged(custom.path());
        QCOMPARE(pictureOf(list.getIcon(QStringLiteral("mine"))).pixelColor(16, 16), QColor(Qt::red));
        QVERIFY(QFile::remove(file));
        QVERIFY(writePicture(Qt::blue));
        list.directoryChanged(custom.path());
        QCOMPARE(pictureOf(list.getIcon(QStringLiteral("mine"))).pixelColor(16, 16), QColor(Qt::blue));
    }

    // The legacy theme's fixed-size folders come first; a built-in key still draws at every size of its theme.
    void builtInKeysDrawAtTheSizeAsked()
    {
        TestSupport::useBuiltInIconTheme();
        QTemporaryDir custom;
        const QStringList folders{QStringLiteral(":/icons/tarvoss/32x32/instances/"), QStringLiteral(":/icons/tarvoss/50x50/instances/"),
                                  QStringLiteral(":/icons/tarvoss/128x128/instances/"), builtinFolder};
        IconList list(folders, custom.path());
        QCOMPARE(list.getIcon(QStringLiteral("grass")).pixmap(QSize(128, 128)).size(), QSize(128, 128));
        const QString saved = QDir(custom.path()).filePath(QStringLiteral("icon.png"));
        QVERIFY(list.saveIcon(QStringLiteral("grass"), saved, "PNG"));
        QCOMPARE(QImage(saved).size(), QSize(128, 128));
    }
};

QTEST_MAIN(IconListTest)
#include "IconListTest.moc"
