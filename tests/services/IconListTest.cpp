#include "services/IconList.h"
#include "services/IconUtils.h"

#include "Screenshot.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

const QString builtinFolder = QStringLiteral(":/icons/tarvoss/scalable/instances/");

QImage pictureOf(const QIcon& icon)
{
    return icon.pixmap(QSize(32, 32)).toImage();
}

bool writePicture(const QString& path)
{
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::green);
    return picture.save(path, "PNG");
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

    void rowsGiveNameIconAndKey()
    {
        QTemporaryDir custom;
        QVERIFY(writePicture(QDir(custom.path()).filePath(QStringLiteral("mine.png"))));
        IconList list({builtinFolder}, custom.path());
        const QModelIndex mine = list.index(list.getIconIndex(QStringLiteral("mine")), 0);
        QCOMPARE(mine.data(Qt::DisplayRole).toString(), QStringLiteral("mine"));
        QCOMPARE(mine.data(Qt::UserRole).toString(), QStringLiteral("mine"));
        QVERIFY(!mine.data(Qt::DecorationRole).value<QIcon>().isNull());
        QCOMPARE(list.icon(QStringLiteral("mine"))->name(), QStringLiteral("mine"));
        QCOMPARE(TVSIcon(QStringLiteral("k"), QString(), false, QStringLiteral("Named")).name(), QStringLiteral("Named"));
        QCOMPARE(list.iconDirectory(QStringLiteral("mine")), QDir(custom.path()).absolutePath());
        QCOMPARE(list.iconDirectory(QStringLiteral("grass")), list.getDirectory());
        QCOMPARE(IconUtils::getIconFilter(), QStringLiteral("(*.svg *.png *.ico *.gif *.jpg *.jpeg *.webp)"));
    }

    void installKeepsToPlainIconFilesInTheFolder_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("installed");
        QTest::newRow("own name") << "logo.png"
                                  << ""
                                  << "logo.png";
        QTest::newRow("given name") << "logo.png"
                                    << "modrinth_abc.png"
                                    << "modrinth_abc.png";
        QTest::newRow("climbing out") << "logo.png"
                                      << "../out.png"
                                      << "";
        QTest::newRow("hidden") << "logo.png"
                                << ".out.png"
                                << "";
        QTest::newRow("no icon suffix") << "logo.png"
                                        << "out.txt"
                                        << "";
        QTest::newRow("missing file") << "none.png"
                                      << ""
                                      << "";
        QTest::newRow("folder") << "folder.png"
                                << ""
                                << "";
    }

    void installKeepsToPlainIconFilesInTheFolder()
    {
        QFETCH(QString, source);
        QFETCH(QString, name);
        QFETCH(QString, installed);
        QTemporaryDir outside;
        QVERIFY(writePicture(QDir(outside.path()).filePath(QStringLiteral("logo.png"))));
        QVERIFY(QDir(outside.path()).mkdir(QStringLiteral("folder.png")));
        const QString custom = QDir(outside.path()).filePath(QStringLiteral("icons"));
        IconList list({builtinFolder}, custom);
        QCOMPARE(list.installIcon(QDir(outside.path()).filePath(source), name), !installed.isEmpty());
        QStringList files = QDir(custom).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        QCOMPARE(files, installed.isEmpty() ? QStringList() : QStringList{installed});
        QCOMPARE(QDir(outside.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{"folder.png", "icons", "logo.png"}));
    }

    void droppedFilesAreInstalled()
    {
        QTemporaryDir outside;
        const QString picture = QDir(outside.path()).filePath(QStringLiteral("dropped.png"));
        QVERIFY(writePicture(picture));
        IconList list({builtinFolder}, QDir(outside.path()).filePath(QStringLiteral("icons")));
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(picture), QUrl(QStringLiteral("http://127.0.0.1:9/remote.png"))});
        QVERIFY(list.flags(QModelIndex()).testFlag(Qt::ItemIsDropEnabled));
        QCOMPARE(list.supportedDropActions(), Qt::CopyAction);
        QVERIFY(list.canDropMimeData(&data, Qt::CopyAction, -1, -1, {}));
        QVERIFY(list.dropMimeData(&data, Qt::CopyAction, -1, -1, {}));
        QVERIFY(list.iconFileExists(QStringLiteral("dropped")));
        QVERIFY(QFileInfo::exists(picture));
        QMimeData remoteOnly;
        remoteOnly.setUrls({QUrl(QStringLiteral("http://127.0.0.1:9/remote.png"))});
        QVERIFY(!list.canDropMimeData(&remoteOnly, Qt::CopyAction, -1, -1, {}));
    }

    void trashingTakesUserIconsOnly()
    {
        QTemporaryDir outside;
        qputenv("XDG_DATA_HOME", QDir(outside.path()).filePath(QStringLiteral("share")).toUtf8());
        const QString custom = QDir(outside.path()).filePath(QStringLiteral("icons"));
        QVERIFY(QDir().mkpath(custom));
        QVERIFY(writePicture(QDir(custom).filePath(QStringLiteral("mine.png"))));
        IconList list({builtinFolder}, custom);
        QVERIFY(!list.trashIcon(QStringLiteral("grass")));
        QVERIFY(list.getIconIndex(QStringLiteral("grass")) >= 0);
        QVERIFY(list.trashIcon(QStringLiteral("mine")));
        QCOMPARE(list.getIconIndex(QStringLiteral("mine")), -1);
        QVERIFY(QFileInfo::exists(QDir(outside.path()).filePath(QStringLiteral("share/Trash/files/mine.png"))));
    }

    // A file put into the folder by anyone shows up in the list, which says so.
    void watchedFolderReportsAddedFiles()
    {
        QTemporaryDir custom;
        IconList list({builtinFolder}, custom.path());
        QSignalSpy updated(&list, &IconList::iconUpdated);
        QVERIFY(writePicture(QDir(custom.path()).filePath(QStringLiteral("later.png"))));
        QTRY_VERIFY(list.iconFileExists(QStringLiteral("later")));
        QVERIFY(updated.count() >= 1);
    }
};

QTEST_MAIN(IconListTest)
#include "IconListTest.moc"
