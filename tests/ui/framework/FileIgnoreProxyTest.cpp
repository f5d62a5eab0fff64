/*
 * Checks the proxy that puts check boxes on a file tree and decides which entries an export leaves
 * out. An unchecked entry becomes a blocked path; checking something inside a blocked folder
 * breaks that block up into blocks on the entries beside it. Tests build a folder on disk, set
 * states through the proxy and then compare three views of the same set of blocked paths: the
 * check states, filterFile() and the saved ignore file. The file-system model lists folders in the
 * background, so rows are looked at only after a wait, while paths can be addressed without one.
 */
#include "ui/framework/FileIgnoreProxy.h"

#include "FileFixtures.h"
#include "Screenshot.h"
#include "ui/framework/FastFileIconProvider.h"

#include <QApplication>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QSignalSpy>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <memory>

namespace {

using TestSupport::readFile;
using TestSupport::writeFile;

// A file tree over the folder, as the export dialogs build it.
struct Tree {
    // The proxy and the model get the same root: the proxy's blocked paths are relative to it.
    explicit Tree(const QString& root) : proxy(root)
    {
        model.setIconProvider(&icons);
        model.setRootPath(root);
        proxy.setSourceModel(&model);
    }

    // Asked afresh each time: a reset of the proxy drops the indexes it handed out.
    QModelIndex rootIndex() { return proxy.mapFromSource(model.index(model.rootPath())); }

    // Waits until the folder's entries are listed.
    bool load(const QString& absolutePath)
    {
        // The model gives an index for any existing path, even if the folders above it were never
        // listed.
        const QModelIndex folder = model.index(absolutePath);
        if (model.canFetchMore(folder))
            model.fetchMore(folder);
        // Listing happens in another thread and arrives through the event loop, hence the wait. It
        // ends at the first rows, which need not be all of them, and an empty folder gives false
        // after the time limit.
        return QTest::qWaitFor([&] { return model.rowCount(folder) > 0; });
    }

    // Invalid when the proxy filters the entry out, which ignoredEntries relies on.
    QModelIndex at(const QString& absolutePath) { return proxy.mapFromSource(model.index(absolutePath)); }

    // Members are destroyed in reverse order: the proxy goes before the model it reads, and the
    // model before the icon provider, which it does not own.
    FastFileIconProvider icons;
    QFileSystemModel model;
    FileIgnoreProxy proxy;
};

}  // namespace

class FileIgnoreProxyTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_folder;

    QString path(const QString& relative) const { return m_folder->filePath(relative); }

    // The file names are relative; a name ending in '/' is a folder.
    void make(const QStringList& entries)
    {
        for (const QString& entry : entries) {
            if (entry.endsWith(QLatin1Char('/')))
                QVERIFY(QDir().mkpath(path(entry)));
            else
                QVERIFY(writeFile(path(entry)));
        }
    }

    // The numbers are those of Qt::CheckState: 0 unchecked, 1 partially checked, 2 checked.
    int state(Tree& tree, const QString& relative) { return tree.proxy.data(tree.at(path(relative)), Qt::CheckStateRole).toInt(); }

    bool check(Tree& tree, const QString& relative, Qt::CheckState to)
    {
        return tree.proxy.setData(tree.at(path(relative)), int(to), Qt::CheckStateRole);
    }

    // Writes the blocked paths to a file and gives back its raw bytes, so the tests see order and
    // line breaks exactly. The file lies in the test's own folder.
    QByteArray saved(Tree& tree)
    {
        const QString file = path(QStringLiteral(".packignore"));
        tree.proxy.saveBlockedPathsToFile(file);
        return readFile(file);
    }

private Q_SLOTS:
    void init()
    {
        // Each test gets an empty folder; replacing the pointer deletes the one before with its
        // content.
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
    }

    void checkingAnEntryInsideABlockedFolder()
    {
        make({"a/x.txt", "a/y.txt", "a/z.txt", "b.txt"});
        Tree tree(m_folder->path());
        QVERIFY(tree.load(path("a")));
        // One block on the folder is enough: x.txt shows unchecked without a path of its own.
        QVERIFY(check(tree, "a", Qt::Unchecked));
        QCOMPARE(state(tree, "a"), 0);
        QCOMPARE(state(tree, "a/x.txt"), 0);
        QCOMPARE(state(tree, "b.txt"), 2);

        // Set up after the folder was unchecked, so it holds only the signals of the next change.
        QSignalSpy changed(&tree.proxy, &QAbstractItemModel::dataChanged);
        // The block on "a" cannot stay, so it is replaced by blocks on the two other files, and
        // "a" turns partially checked.
        QVERIFY(check(tree, "a/x.txt", Qt::Checked));
        QCOMPARE(state(tree, "a/x.txt"), 2);
        QCOMPARE(state(tree, "a/y.txt"), 0);
        QCOMPARE(state(tree, "a/z.txt"), 0);
        QCOMPARE(state(tree, "a"), 1);
        QCOMPARE(saved(tree), QByteArray("a/y.txt\na/z.txt"));
        // A partly checked folder is worth opening, because its own check box does not tell what
        // is left out; a file has nothing to expand.
        QVERIFY(tree.proxy.shouldExpand(tree.at(path("a"))));
        QVERIFY(!tree.proxy.shouldExpand(tree.at(path("a/x.txt"))));

        QList<QModelIndex> told;
        // Argument 0 of dataChanged is its first index. The entry and its folder must be named
        // there, while y.txt was unchecked before and still is.
        for (const QList<QVariant>& signal : changed)
            told.append(signal.at(0).toModelIndex());
        QVERIFY(told.contains(tree.at(path("a/x.txt"))));
        QVERIFY(told.contains(tree.at(path("a"))));
        QVERIFY(!told.contains(tree.at(path("a/y.txt"))));

        // Checking the folder again drops every blocked path below it.
        QVERIFY(check(tree, "a", Qt::Checked));
        QCOMPARE(state(tree, "a/y.txt"), 2);
        QCOMPARE(saved(tree), QByteArray());
    }

    // Paths are compared component by component, and the checked entry is not walked into.
    void aSiblingWithALongerNameStaysBlocked()
    {
        make({"mods/config/a.cfg", "mods/config2/b.cfg", "mods/other.jar"});
        Tree tree(m_folder->path());
        QVERIFY(tree.load(path("mods")));
        QVERIFY(tree.load(path("mods/config2")));
        QVERIFY(check(tree, "mods", Qt::Unchecked));
        // As plain text "mods/config" is the beginning of "mods/config2". The block on "mods" has
        // to become one on "mods/config" and one on "mods/other.jar", with b.cfg free below the
        // checked folder.
        QVERIFY(check(tree, "mods/config2", Qt::Checked));
        QCOMPARE(state(tree, "mods/config"), 0);
        QCOMPARE(state(tree, "mods/config2"), 2);
        QCOMPARE(state(tree, "mods/config2/b.cfg"), 2);
        QCOMPARE(saved(tree), QByteArray("mods/config\nmods/other.jar"));
    }

    // What the file-system model never listed stays out of the export.
    void entriesNeverListedStayOutOfTheExport()
    {
        make({"saves/world/level.dat", "saves/world/region/r.0.0.mca", "saves/other/level.dat", "saves/notes.txt"});
        Tree tree(m_folder->path());
        QVERIFY(check(tree, "saves", Qt::Unchecked));
        // Reached by its path, without listing the folders above it.
        QVERIFY(check(tree, "saves/world/level.dat", Qt::Checked));
        // filterFile() answers true for what is left out, so the negated line is the one file that
        // stays in.
        QVERIFY(!tree.proxy.filterFile(QFileInfo(path("saves/world/level.dat"))));
        QVERIFY(tree.proxy.filterFile(QFileInfo(path("saves/world/region/r.0.0.mca"))));
        QVERIFY(tree.proxy.filterFile(QFileInfo(path("saves/other/level.dat"))));
        QVERIFY(tree.proxy.filterFile(QFileInfo(path("saves/notes.txt"))));
        // One block for each entry beside the way down to level.dat: "notes.txt" and "other" in
        // saves, "region" in world. The region folder is blocked whole, which covers the file
        // inside it.
        QCOMPARE(saved(tree), QByteArray("saves/notes.txt\nsaves/other\nsaves/world/region"));
    }

    void theIgnoreFileListsDescendantsBeforeTheirFolder()
    {
        Tree tree(m_folder->path());
        // Given directly, the paths are kept as they are, even those that the block on "a" already
        // covers. Compare the loading below.
        tree.proxy.setBlockedPaths({"b", "a", "a/x", "a/m/n"});
        const QByteArray content = saved(tree);
        QCOMPARE(content, QByteArray("a/m/n\na/x\na\nb"));

        // Read back in that order, the folder takes the place of what lies below it.
        Tree loaded(m_folder->path());
        loaded.proxy.loadBlockedPathsFromFile(path(".packignore"));
        QCOMPARE(saved(loaded), QByteArray("a\nb"));
    }

    void emptyMissingAndCrlfIgnoreFiles()
    {
        make({"a/x.txt", "b.txt"});
        Tree tree(m_folder->path());
        QCOMPARE(saved(tree), QByteArray());
        // Empty content alone does not prove that anything was written, so the file itself is
        // asked for: with nothing blocked, saving still creates it.
        QVERIFY(QFileInfo(path(".packignore")).isFile());

        tree.proxy.setBlockedPaths({"b.txt"});
        // A missing file changes nothing: the block set before stays in force.
        tree.proxy.loadBlockedPathsFromFile(path("missing"));
        QCOMPARE(state(tree, "b.txt"), 0);

        // Lines are cut at '\n' alone, so '\r' stays part of the path: "a\r" names no entry here
        // and "a" shows checked. Loading also replaced the earlier block on b.txt, and the empty
        // piece after the last break is not kept.
        QVERIFY(writeFile(path("crlf"), "a\r\nb.txt\r\n"));
        tree.proxy.loadBlockedPathsFromFile(path("crlf"));
        QCOMPARE(state(tree, "a"), 2);
        QCOMPARE(state(tree, "b.txt"), 2);
        QCOMPARE(saved(tree), QByteArray("a\r\nb.txt\r"));
    }

    void ignoredEntries_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("ignored");
        // The rows go through the three kinds of rule set below: a name ending, a whole file name,
        // and a path together with what lies under it.
        QTest::newRow("name ending") << "mods/sodium.pw.toml" << true;
        QTest::newRow("ending elsewhere in the name") << "mods/pw.toml.bak" << false;
        QTest::newRow("name") << "Thumbs.db" << true;
        QTest::newRow("name in another case") << "thumbs.db" << false;
        QTest::newRow("path") << "logs" << true;
        QTest::newRow("below a path") << "logs/latest.log" << true;
        QTest::newRow("beside a path") << "logs2" << false;
    }
    void ignoredEntries()
    {
        QFETCH(QString, entry);
        QFETCH(bool, ignored);
        make({entry});
        Tree tree(m_folder->path());
        // The lists are handed out by reference, so the rules are added in place, before the
        // folder's rows are loaded.
        tree.proxy.ignoredFileNames() << QStringLiteral("Thumbs.db");
        tree.proxy.ignoredNameEndings() << QStringLiteral(".pw.toml");
        tree.proxy.ignoredPaths().insert(QStringLiteral("logs"));
        const QFileInfo info(path(entry));
        QCOMPARE(tree.proxy.ignoreFile(info), ignored);
        // Nothing is blocked here, so the ignore rules alone decide and both calls have to agree.
        QCOMPARE(tree.proxy.filterFile(info), ignored);

        const QString folder = info.absolutePath();
        QVERIFY(tree.load(folder));
        // Makes the proxy filter the listed rows again, so that the index asked for next follows
        // the rules.
        tree.proxy.invalidate();
        QCOMPARE(tree.at(info.absoluteFilePath()).isValid(), !ignored);
    }

    void foldersComeFirstInBothOrders_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("names");
        // Names compare without regard to case and with their digits read as numbers: "dir2" comes
        // before "Dir10", although character by character '1' sorts before '2'.
        QTest::newRow("name up") << 0 << int(Qt::AscendingOrder) << QStringList{"dir2", "Dir10", "file2", "file10"};
        QTest::newRow("name down") << 0 << int(Qt::DescendingOrder) << QStringList{"Dir10", "dir2", "file10", "file2"};
        // file10 holds 5 bytes and file2 holds 13, so the size order is the reverse of the name
        // order. The folders keep their names ascending in both size orders.
        QTest::newRow("size up") << 1 << int(Qt::AscendingOrder) << QStringList{"dir2", "Dir10", "file10", "file2"};
        QTest::newRow("size down") << 1 << int(Qt::DescendingOrder) << QStringList{"dir2", "Dir10", "file2", "file10"};
    }
    void foldersComeFirstInBothOrders()
    {
        QFETCH(int, column);
        QFETCH(int, order);
        QFETCH(QStringList, names);
        make({"Dir10/", "dir2/"});
        QVERIFY(writeFile(path("file2"), "a longer body"));
        QVERIFY(writeFile(path("file10"), "short"));
        Tree tree(m_folder->path());
        QVERIFY(tree.load(m_folder->path()));
        // load() returns at the first listed row; the order can be compared only when all four are
        // there.
        QTRY_COMPARE(tree.proxy.rowCount(tree.rootIndex()), 4);
        tree.proxy.sort(column, Qt::SortOrder(order));
        QStringList shown;
        for (int row = 0; row < tree.proxy.rowCount(tree.rootIndex()); row++)
            shown << tree.proxy.index(row, 0, tree.rootIndex()).data().toString();
        QCOMPARE(shown, names);
    }

    void nameAndSizeColumnsWithCheckBoxes()
    {
        make({"a/x.txt", "b.txt"});
        Tree tree(m_folder->path());
        QVERIFY(tree.load(m_folder->path()));
        // The file-system model has four columns, of which the proxy shows two.
        QCOMPARE(tree.proxy.columnCount(tree.rootIndex()), 2);
        const Qt::ItemFlags folder = tree.proxy.flags(tree.at(path("a")));
        const Qt::ItemFlags file = tree.proxy.flags(tree.at(path("b.txt")));
        // A folder's state can follow from its content, so it may be partial. A file is either in
        // or out.
        QVERIFY(folder.testFlags(Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate));
        QVERIFY(file.testFlag(Qt::ItemIsUserCheckable));
        QVERIFY(!file.testFlag(Qt::ItemIsAutoTristate));
        // The check box belongs to the name column; the size beside it has none.
        QVERIFY(!tree.proxy.flags(tree.at(path("b.txt")).siblingAtColumn(1)).testFlag(Qt::ItemIsUserCheckable));
    }

    void iconsAreTheStyleStandardIcons()
    {
        make({"folder/", "file.txt"});
        // Makes symbolic links, which QFileInfo follows when asked for a file or folder, so the
        // provider has to tell links apart itself.
        QVERIFY(QFile::link(path("file.txt"), path("file-link")));
        QVERIFY(QFile::link(path("folder"), path("folder-link")));
        FastFileIconProvider icons;
        QStyle* style = QApplication::style();
        // QIcon has no comparison, so the drawn pixels are compared.
        auto same = [](const QIcon& a, const QIcon& b) { return a.pixmap(16, 16).toImage() == b.pixmap(16, 16).toImage(); };
        QVERIFY(same(icons.icon(QFileInfo(path("folder"))), style->standardIcon(QStyle::SP_DirIcon)));
        QVERIFY(same(icons.icon(QFileInfo(path("file.txt"))), style->standardIcon(QStyle::SP_FileIcon)));
        QVERIFY(same(icons.icon(QFileInfo(path("file-link"))), style->standardIcon(QStyle::SP_FileLinkIcon)));
        QVERIFY(same(icons.icon(QFileInfo(path("folder-link"))), style->standardIcon(QStyle::SP_DirLinkIcon)));
    }

    void screenshot()
    {
        make({"minecraft/mods/sodium.jar", "minecraft/mods/lithium.jar", "minecraft/mods/sodium.pw.toml", "minecraft/config/sodium.json",
              "minecraft/saves/World One/level.dat", "minecraft/options.txt", "instance.cfg", "tvs-pack.json"});
        Tree tree(m_folder->path());
        tree.proxy.ignoredNameEndings() << QStringLiteral(".pw.toml");
        tree.proxy.setBlockedPaths({"minecraft/saves", "minecraft/mods/lithium.jar"});
        QTreeView view;
        view.setModel(&tree.proxy);
        view.setRootIndex(tree.rootIndex());
        view.setSortingEnabled(true);
        view.sortByColumn(0, Qt::AscendingOrder);
        view.header()->setSectionResizeMode(0, QHeaderView::Stretch);
        // Both levels are listed before they are expanded, so the picture shows their rows and not
        // an empty branch.
        QVERIFY(tree.load(path("minecraft")));
        QVERIFY(tree.load(path("minecraft/mods")));
        view.expand(tree.at(path("minecraft")));
        view.expand(tree.at(path("minecraft/mods")));
        // Two of the three files: sodium.pw.toml is ignored and has no row, while the blocked
        // lithium.jar stays visible, just unchecked.
        QTRY_VERIFY(tree.proxy.rowCount(tree.at(path("minecraft/mods"))) == 2);
        const QImage picture = TestSupport::grabToPng(&view, QStringLiteral("export-file-tree"), QSize(420, 260));
        QCOMPARE(picture.size(), QSize(420, 260));
    }
};

QTEST_MAIN(FileIgnoreProxyTest)
#include "FileIgnoreProxyTest.moc"
