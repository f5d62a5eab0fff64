/*
 * Tests the list of instance icons, which merges pictures built into the program with files from a
 * user folder, one row per key. Each test gets an empty folder from init, fills it before or after
 * creating an IconList, and reads the result through the model roles or by key. Changes on disk
 * reach the list through directoryChanged, called by hand where a test wants no delay and
 * otherwise awaited along with iconUpdated or rescanned. Installing, dropping, deleting and saving
 * are checked both in the list and on disk, above all that nothing outside the folder is touched.
 */
#include "services/IconList.h"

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

const QStringList builtinFolders{QStringLiteral(":/icons/tarvoss/32x32/instances/"), QStringLiteral(":/icons/tarvoss/50x50/instances/"),
                                 QStringLiteral(":/icons/tarvoss/128x128/instances/"),
                                 QStringLiteral(":/icons/tarvoss/scalable/instances/")};

bool writePicture(const QString& path, Qt::GlobalColor color = Qt::green, const char* format = "PNG")
{
    // Saving a picture does not create missing folders, and several tests write into new ones.
    QDir().mkpath(QFileInfo(path).path());
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(color);
    return picture.save(path, format);
}

QColor colourOf(const QIcon& icon)
{
    // The test pictures are of one flat colour, so a single pixel from the middle tells which file
    // an icon was drawn from.
    return icon.pixmap(QSize(16, 16)).toImage().pixelColor(8, 8);
}

// Reads the keys through the model, in row order, the way a view would.
QStringList keysOf(const IconList& list)
{
    QStringList keys;
    for (int row = 0; row < list.rowCount(); ++row)
        keys.append(list.index(row).data(Qt::UserRole).toString());
    return keys;
}

// Debug lines of the list, to tell what it did.
QStringList g_log;
// A Qt message handler is a plain function pointer and cannot carry an object along, so the lines
// go to a global list that init empties.
void capture(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_log.append(message);
}

}  // namespace

class IconListTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_icons;

    QString iconFile(const QString& name) const { return QDir(m_icons).filePath(name); }

private Q_SLOTS:
    void initTestCase() { TestSupport::useBuiltInIconTheme(); }

    void init()
    {
        // The function and the row are part of the name because m_root lives as long as the whole
        // run. Without them, files left by one row would show up in the list of the next.
        m_icons = m_root.filePath(QStringLiteral("icons-%1-%2").arg(QTest::currentTestFunction(), QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(m_icons));
        g_log.clear();
    }

    void builtInAndUserIconsMergeByKey()
    {
        // Red and blue are chosen so that the colour checks below can tell grass.png from
        // default.png.
        QVERIFY(writePicture(iconFile(QStringLiteral("grass.png")), Qt::red));
        QVERIFY(writePicture(iconFile(QStringLiteral("stone.png"))));
        QVERIFY(QDir().mkpath(iconFile(QStringLiteral("pack"))));
        // A third source for the key "stone", next to the built-in icon and stone.png at the top.
        QVERIFY(QFile::copy(QStringLiteral(":/icons/tarvoss/scalable/instances/stone.svg"), iconFile(QStringLiteral("pack/stone.svg"))));
        QVERIFY(writePicture(iconFile(QStringLiteral("pack/x.png"))));
        // One level of sub-folders is read, so a picture two levels down stays out.
        QVERIFY(writePicture(iconFile(QStringLiteral("a/b/c.png"))));
        QVERIFY(writePicture(iconFile(QStringLiteral(".h.png"))));
        QVERIFY(writePicture(iconFile(QStringLiteral("default.png")), Qt::blue));
        // The suffix is matched in either case for files that are already in the folder, while the
        // key keeps its capitals.
        QVERIFY(writePicture(iconFile(QStringLiteral("TREE.PNG"))));
        QFile notes(iconFile(QStringLiteral("notes.txt")));
        QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("not a picture") > 0);
        notes.close();

        IconList list(builtinFolders, m_icons);
        const QStringList keys = keysOf(list);
        // The 32 built-in keys gain default, TREE and x. The files for grass and stone join rows
        // that exist, and c, .h and notes are not listed.
        QCOMPARE(keys.size(), 32 + 3);
        QCOMPARE(keys.count(QStringLiteral("stone")), 1);
        for (const char* key : {"forge", "liteloader", "grass", "zelthlauncher", "default", "TREE", "x"})
            QVERIFY2(keys.contains(QLatin1String(key)), key);
        for (const char* key : {"c", ".h", "h", "notes"})
            QVERIFY2(!keys.contains(QLatin1String(key)), key);

        const QModelIndex x = list.index(list.getIconIndex(QStringLiteral("x")));
        // The sub-folder shows only in the displayed name; the key is the bare file name.
        QCOMPARE(x.data(Qt::DisplayRole).toString(), QStringLiteral("pack \u00bb x"));
        QCOMPARE(x.data(Qt::UserRole).toString(), QStringLiteral("x"));
        QVERIFY(!x.data(Qt::DecorationRole).value<QIcon>().isNull());
        QCOMPARE(list.iconDirectory(QStringLiteral("x")), QDir(iconFile(QStringLiteral("pack"))).absolutePath());
        // A built-in icon has no folder on disk, so the list's own folder is given.
        QCOMPARE(list.iconDirectory(QStringLiteral("forge")), list.getDirectory());
        // The copy in the sub-folder does not turn the name into that of a sub-folder icon.
        QCOMPARE(list.icon(QStringLiteral("stone"))->name(), QStringLiteral("stone"));

        // The file outranks the built-in picture; "default" always reaches "grass", never its own row.
        const TVSIcon* grass = list.icon(QStringLiteral("grass"));
        QVERIFY(!grass->isBuiltIn());
        QCOMPARE(list.icon(QStringLiteral("default")), grass);
        QCOMPARE(colourOf(list.getIcon(QStringLiteral("default"))), QColor(Qt::red));
        // An unknown key gets the picture of "grass" as well, not an empty icon.
        QCOMPARE(colourOf(list.getIcon(QStringLiteral("no such key"))), QColor(Qt::red));
        QVERIFY(list.iconFileExists(QStringLiteral("default")));
        QVERIFY(list.icon(QStringLiteral("forge"))->isBuiltIn());

        // The list is flat, so a row has no children.
        QCOMPARE(list.rowCount(list.index(0)), 0);
        QVERIFY(!list.index(list.rowCount()).data(Qt::DisplayRole).isValid());
        QVERIFY(!list.index(0).data(Qt::ToolTipRole).isValid());
    }

    void aGoneFileReturnsTheRowToItsBuiltInPicture()
    {
        QVERIFY(writePicture(iconFile(QStringLiteral("grass.png")), Qt::red));
        QVERIFY(writePicture(iconFile(QStringLiteral("default.png"))));
        IconList list(builtinFolders, m_icons);
        const int rows = list.rowCount();
        const int row = list.getIconIndex(QStringLiteral("grass"));
        // Created after the list has been filled, so the spies see only what the removal brings
        // about.
        QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
        QSignalSpy updated(&list, &IconList::iconUpdated);
        QVERIFY(QFile::remove(iconFile(QStringLiteral("grass.png"))));
        QVERIFY(QFile::remove(iconFile(QStringLiteral("default.png"))));
        // Called directly, which makes the rescan happen before the next line, with no wait for
        // the file watcher.
        list.directoryChanged(m_icons);
        // Only "default" loses its row, as it had no built-in picture to fall back on. The row for
        // "grass" stays in place and changes its content.
        QCOMPARE(list.rowCount(), rows - 1);
        QCOMPARE(list.getIconIndex(QStringLiteral("grass")), row);
        QVERIFY(list.icon(QStringLiteral("grass"))->isBuiltIn());
        // Checked before first() is used, which must not be called on an empty list.
        QVERIFY(!changed.isEmpty());
        QCOMPARE(changed.first().at(0).toModelIndex().row(), row);
        QVERIFY(updated.contains({QStringLiteral("grass")}));
        // The key is reported although its row is gone, so whoever shows that icon can draw it
        // again.
        QVERIFY(updated.contains({QStringLiteral("default")}));
    }

    void aFileCopiedInIsListedAndAReplacedOneRedrawn()
    {
        IconList list(builtinFolders, m_icons);
        QSignalSpy updated(&list, &IconList::iconUpdated);
        QVERIFY(writePicture(iconFile(QStringLiteral("later.png")), Qt::red));
        // The file was written after the list was created and nobody calls directoryChanged here,
        // so the signal proves that the folder is being watched.
        QVERIFY(updated.wait(1000));
        QCOMPARE(updated.first().first().toString(), QStringLiteral("later"));
        QCOMPARE(colourOf(list.getIcon(QStringLiteral("later"))), QColor(Qt::red));

        // Without this the signal for the first version would satisfy the last check.
        updated.clear();
        QVERIFY(writePicture(iconFile(QStringLiteral("later.png")), Qt::blue));
        // The colour is awaited and not the signal, because one rewrite can be noticed more than
        // once, and the first time possibly before the file is complete.
        QTRY_COMPARE_WITH_TIMEOUT(colourOf(list.getIcon(QStringLiteral("later"))), QColor(Qt::blue), 2000);
        QVERIFY(updated.contains({QStringLiteral("later")}));
    }

    void aBurstOfFilesIsOneRescan()
    {
        IconList list(builtinFolders, m_icons);
        const int rows = list.rowCount();
        QSignalSpy rescans(&list, &IconList::rescanned);
        QImage picture(16, 16, QImage::Format_ARGB32);
        picture.fill(Qt::green);
        for (int i = 0; i < 200; ++i)
            QVERIFY(picture.save(iconFile(QStringLiteral("burst%1.png").arg(i))));
        QTRY_COMPARE_WITH_TIMEOUT(list.rowCount(), rows + 200, 5000);
        // 200 new files may cause five rescans at most, so changes have to be gathered instead of
        // being answered one by one. A few are allowed because writing the files takes time too.
        QVERIFY2(rescans.count() <= 5, qPrintable(QString::number(rescans.count())));
    }

    void theSameFolderOnlyRescans()
    {
        IconList list(builtinFolders, m_icons);
        // Installed after the list exists, so what its constructor logs about watching does not
        // count.
        const QtMessageHandler previous = qInstallMessageHandler(capture);
        QVERIFY(writePicture(iconFile(QStringLiteral("mine.png"))));
        list.directoryChanged(m_icons);
        // Put back before the results are checked, since a failing QVERIFY leaves the function at
        // once.
        qInstallMessageHandler(previous);
        QVERIFY(list.iconFileExists(QStringLiteral("mine")));
        // Setting up the watch again would log this word; a change in the folder already in use
        // must not do so.
        QVERIFY(!g_log.join(QLatin1Char('\n')).contains(QLatin1String("watching")));
    }

    void installingStaysInTheFolder_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("installed");
        QTest::newRow("own name") << "logo.png"
                                  << "" << QStringList{"logo.png"};
        QTest::newRow("given name") << "logo.png"
                                    << "modrinth_abc.png" << QStringList{"modrinth_abc.png"};
        QTest::newRow("climbing out") << "logo.png"
                                      << "../evil.png" << QStringList{};
        // Installing is stricter than listing: the folder test above accepts TREE.PNG, but a
        // source ending in .PNG is refused.
        QTest::newRow("upper-case suffix") << "x.PNG"
                                           << "" << QStringList{};
        QTest::newRow("missing file") << "none.png"
                                      << "" << QStringList{};
        // The name has the right suffix, but it belongs to a folder, which is not installed.
        QTest::newRow("folder") << "folder.png"
                                << "" << QStringList{};
    }

    void installingStaysInTheFolder()
    {
        QFETCH(QString, source);
        QFETCH(QString, name);
        QFETCH(QStringList, installed);
        const QString outside = m_root.filePath(QStringLiteral("outside"));
        QVERIFY(writePicture(QDir(outside).filePath(QStringLiteral("logo.png"))));
        QVERIFY(writePicture(QDir(outside).filePath(QStringLiteral("x.PNG"))));
        QDir(outside).mkdir(QStringLiteral("folder.png"));
        IconList list(builtinFolders, m_icons);
        // An announced message that never comes fails the test, so this also demands the warning,
        // and only in the row that climbs out.
        if (name.startsWith(QLatin1String("..")))
            QTest::ignoreMessage(QtWarningMsg, "Installing icon to list - Path is outside root");
        // An empty list of installed files doubles as the sign that the call has to return false.
        QCOMPARE(list.installIcon(QDir(outside).filePath(source), name), !installed.isEmpty());
        // Hidden entries and folders are included, so a half-finished or oddly named copy would be
        // noticed as well.
        QCOMPARE(QDir(m_icons).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), installed);
        // From the icon folder, "../evil.png" would land in m_root.
        QVERIFY(!QFileInfo::exists(m_root.filePath(QStringLiteral("evil.png"))));
    }

    void installingNeverOverwrites()
    {
        QVERIFY(writePicture(iconFile(QStringLiteral("mine.png")), Qt::red));
        const QString other = m_root.filePath(QStringLiteral("other/mine.png"));
        QVERIFY(writePicture(other, Qt::blue));
        IconList list(builtinFolders, m_icons);
        // Both files are called mine.png. The call is refused and no other name is made up for the
        // new one.
        QVERIFY(!list.installIcon(other, QString()));
        QCOMPARE(QImage(iconFile(QStringLiteral("mine.png"))).pixelColor(1, 1), QColor(Qt::red));
    }

    void dropsInstallLocalFiles()
    {
        const QString picture = m_root.filePath(QStringLiteral("drops/dropped.png"));
        QVERIFY(writePicture(picture));
        IconList list(builtinFolders, m_icons);
        QCOMPARE(list.mimeTypes(), QStringList{QStringLiteral("text/uri-list")});
        QCOMPARE(list.supportedDropActions(), Qt::CopyAction);
        // The invalid index stands for the space around the rows, so a drop is taken there as well
        // as on an icon.
        QVERIFY(list.flags(QModelIndex()).testFlag(Qt::ItemIsDropEnabled));
        QVERIFY(list.flags(list.index(0)).testFlag(Qt::ItemIsDropEnabled));

        QMimeData remoteOnly;
        remoteOnly.setUrls({QUrl(QStringLiteral("http://127.0.0.1:9/remote.png"))});
        // A drop with only a remote address counts as handled, but nothing is fetched or written.
        QVERIFY(list.dropMimeData(&remoteOnly, Qt::CopyAction, -1, -1, {}));
        QCOMPARE(QDir(m_icons).entryList(QDir::Files), QStringList());
        QMimeData text;
        text.setText(QStringLiteral("dropped.png"));
        QVERIFY(!list.dropMimeData(&text, Qt::CopyAction, -1, -1, {}));
        QVERIFY(!list.dropMimeData(nullptr, Qt::CopyAction, -1, -1, {}));

        QMimeData both;
        both.setUrls({QUrl(QStringLiteral("http://127.0.0.1:9/remote.png")), QUrl::fromLocalFile(picture)});
        // Tried before the copy, while dropped.png is not yet in the folder, so a move that was
        // carried out would not go unnoticed.
        QVERIFY(!list.dropMimeData(&both, Qt::MoveAction, -1, -1, {}));
        // The remote address is passed over and does not keep the local file beside it from being
        // installed.
        QVERIFY(list.dropMimeData(&both, Qt::CopyAction, -1, -1, {}));
        QTRY_VERIFY(list.iconFileExists(QStringLiteral("dropped")));
        // The drop copies, so the source has to be there still.
        QVERIFY(QFileInfo::exists(picture));
    }

    void deletingAndTrashingTakeTheLinkOnly_data()
    {
        QTest::addColumn<bool>("trash");
        QTest::newRow("delete") << false;
        QTest::newRow("trash") << true;
    }

    void deletingAndTrashingTakeTheLinkOnly()
    {
        QFETCH(bool, trash);
        // On desktops that follow the freedesktop rules the trash lies below this folder, so the
        // test does not fill the user's own.
        qputenv("XDG_DATA_HOME", m_root.filePath(QStringLiteral("share")).toUtf8());
        const QString elsewhere = m_root.filePath(QStringLiteral("elsewhere/%1.png").arg(QTest::currentDataTag()));
        QVERIFY(writePicture(elsewhere));
        QVERIFY(QFile::link(elsewhere, iconFile(QStringLiteral("linked.png"))));
        IconList list(builtinFolders, m_icons);
        QVERIFY(list.iconFileExists(QStringLiteral("linked")));
        // Built-in icons have no file to remove, so the answer is false, as for a key that does
        // not exist.
        QVERIFY(!(trash ? list.trashIcon(QStringLiteral("forge")) : list.deleteIcon(QStringLiteral("forge"))));
        QVERIFY(!(trash ? list.trashIcon(QStringLiteral("unknown")) : list.deleteIcon(QStringLiteral("unknown"))));
        QVERIFY(trash ? list.trashIcon(QStringLiteral("linked")) : list.deleteIcon(QStringLiteral("linked")));
        // Asked separately, because exists follows a link: one whose target had been removed would
        // count as missing although it is still there.
        QVERIFY(!QFileInfo(iconFile(QStringLiteral("linked.png"))).isSymLink());
        QVERIFY(!QFileInfo::exists(iconFile(QStringLiteral("linked.png"))));
        QVERIFY(QFileInfo(elsewhere).isFile());
        // The row goes with the next rescan and not within the call, so it is awaited.
        QTRY_COMPARE(list.getIconIndex(QStringLiteral("linked")), -1);
        QVERIFY(list.getIconIndex(QStringLiteral("forge")) >= 0);
    }

    void savedIconReplacesALinkInsteadOfWritingThroughIt()
    {
        const QString game = m_root.filePath(QStringLiteral("game"));
        const QString outside = m_root.filePath(QStringLiteral("precious.txt"));
        QFile precious(outside);
        QVERIFY(precious.open(QIODevice::WriteOnly) && precious.write("keep me") == 7);
        precious.close();
        QVERIFY(QDir().mkpath(game));
        const QString saved = QDir(game).filePath(QStringLiteral("icon.png"));
        QVERIFY(QFile::link(outside, saved));

        IconList list(builtinFolders, m_icons);
        // The target is a link to precious.txt. Opening it for writing would overwrite that text,
        // so the link itself has to be replaced by a new file.
        QVERIFY(list.saveIcon(QStringLiteral("grass"), saved, "PNG"));
        QVERIFY(!QFileInfo(saved).isSymLink());
        // Reading the result as PNG also proves that a complete picture was written, at 128x128.
        QCOMPARE(QImage(saved, "PNG").size(), QSize(128, 128));
        QVERIFY(precious.open(QIODevice::ReadOnly));
        QCOMPARE(precious.readAll(), QByteArray("keep me"));
    }

    void withoutBuiltInsAnUnknownKeyIsNull()
    {
        // With no built-in folder there is no "grass" either, so the usual fallback has nothing to
        // offer and the icon is null.
        IconList list({QStringLiteral(":/no/such/folder/")}, m_icons);
        QCOMPARE(list.rowCount(), 0);
        QVERIFY(list.getIcon(QStringLiteral("grass")).isNull());
        QCOMPARE(list.getDirectory(), QDir(m_icons).absolutePath());
    }
};

// Turning icons into pixmaps needs a GUI application object.
QTEST_MAIN(IconListTest)
#include "IconListTest.moc"
