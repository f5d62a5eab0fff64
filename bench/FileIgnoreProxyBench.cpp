// The export file tree over a large instance: 20,000 files in 500 folders with 200 blocked paths must
// list and paint its first screen in under 300 ms, and a check state costs the same whatever the number
// of files and blocked paths, growing only with the depth of the path.
//   FileIgnoreProxyBench [--folders N] [--files N] [--runs N]

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <memory>

#include "BenchSupport.h"
#include "ui/framework/FastFileIconProvider.h"
#include "ui/framework/FileIgnoreProxy.h"

namespace {

void makeTree(const QString& root, int folders, int files)
{
    for (int folder = 0; folder < folders; folder++) {
        const QString path = QStringLiteral("%1/folder%2").arg(root).arg(folder);
        if (!QDir().mkpath(path))
            BenchSupport::fail(QStringLiteral("Cannot create ") + path);
        for (int file = 0; file < files; file++) {
            QFile out(QStringLiteral("%1/file%2.txt").arg(path).arg(file));
            if (!out.open(QIODevice::WriteOnly))
                BenchSupport::fail(QStringLiteral("Cannot write ") + out.fileName());
        }
    }
}

// Every tenth folder whole, and one file of the other folders, up to the count.
QStringList blockedPaths(int folders, int count)
{
    QStringList paths;
    for (int folder = 0; folder < folders && paths.size() < count; folder++)
        paths << (folder % 10 == 0 ? QStringLiteral("folder%1").arg(folder) : QStringLiteral("folder%1/file1.txt").arg(folder));
    return paths;
}

struct Tree {
    Tree(const QString& root, const QStringList& blocked) : proxy(root)
    {
        model.setIconProvider(&icons);
        model.setRootPath(root);
        proxy.setSourceModel(&model);
        proxy.setBlockedPaths(blocked);
        view.setModel(&proxy);
        view.setSortingEnabled(true);
        view.sortByColumn(0, Qt::AscendingOrder);
        view.setRootIndex(proxy.mapFromSource(model.index(root)));
        view.resize(600, 800);
    }

    FastFileIconProvider icons;
    QFileSystemModel model;
    FileIgnoreProxy proxy;
    QTreeView view;
};

struct PlainTree {
    explicit PlainTree(const QString& root)
    {
        model.setIconProvider(&icons);
        model.setRootPath(root);
        view.setModel(&model);
        view.setSortingEnabled(true);
        view.sortByColumn(0, Qt::AscendingOrder);
        view.setRootIndex(model.index(root));
        view.resize(600, 800);
    }

    FastFileIconProvider icons;
    QFileSystemModel model;
    QTreeView view;
};

void firstScreen(QTreeView& view, int folders)
{
    view.show();
    if (!QTest::qWaitFor([&] { return view.model()->rowCount(view.rootIndex()) == folders; }, 10000))
        BenchSupport::fail(QStringLiteral("The folder was not listed"));
    view.grab();
}

// Nanoseconds per check-state question, asked of every entry given.
double nanosecondsPerState(FileIgnoreProxy& proxy, const QList<QModelIndex>& entries, int rounds)
{
    QElapsedTimer timer;
    timer.start();
    int checked = 0;
    for (int round = 0; round < rounds; round++)
        for (const QModelIndex& entry : entries)
            checked += proxy.data(entry, Qt::CheckStateRole).toInt();
    const double elapsed = double(timer.nsecsElapsed());
    if (checked < 0)
        BenchSupport::fail(QStringLiteral("impossible"));
    return elapsed / (double(rounds) * entries.size());
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"folders", "Number of folders.", "N", "500"});
    parser.addOption({"files", "Files in each folder.", "N", "40"});
    parser.addOption({"runs", "Best of N runs.", "N", "5"});
    parser.process(app);
    const int folders = parser.value("folders").toInt();
    const int files = parser.value("files").toInt();
    const int runs = parser.value("runs").toInt();
    BenchSupport::dropMessages();

    QTemporaryDir dir;
    makeTree(dir.path(), folders, files);
    BenchSupport::out() << folders * files << " files in " << folders << " folders" << Qt::endl;
    BenchSupport::header(QStringLiteral("bare model"));

    // Beside the bare file-system model, shown without the proxy.
    std::unique_ptr<Tree> tree;
    std::unique_ptr<PlainTree> plain;
    const auto [ours, reference] = BenchSupport::bestOfSideBySide(
        runs,
        [&] {
            tree = std::make_unique<Tree>(dir.path(), blockedPaths(folders, 200));
            firstScreen(tree->view, folders);
        },
        [&] {
            plain = std::make_unique<PlainTree>(dir.path());
            firstScreen(plain->view, folders);
        },
        [&] {
            tree.reset();
            plain.reset();
        });
    BenchSupport::row(QStringLiteral("first screen, 200 blocked paths"), ours, reference);

    // One check state per entry of one listed folder, and of the top level, with few and many blocked paths.
    for (int blocked : {200, 20000}) {
        Tree listed(dir.path(), blockedPaths(folders, blocked));
        // Persistent: the proxy drops plain indexes while the rows come in.
        const QPersistentModelIndex root = listed.proxy.mapFromSource(listed.model.index(dir.path()));
        const QPersistentModelIndex folder = listed.proxy.mapFromSource(listed.model.index(dir.filePath(QStringLiteral("folder1"))));
        listed.model.fetchMore(listed.model.index(dir.filePath(QStringLiteral("folder1"))));
        QTest::qWaitFor([&] { return listed.proxy.rowCount(root) == folders && listed.proxy.rowCount(folder) == files; }, 10000);
        QList<QModelIndex> top;
        QList<QModelIndex> inside;
        for (int row = 0; row < listed.proxy.rowCount(root); row++)
            top << listed.proxy.index(row, 0, root);
        for (int row = 0; row < listed.proxy.rowCount(folder); row++)
            inside << listed.proxy.index(row, 0, folder);
        BenchSupport::out() << "check state with " << blocked
                            << " blocked paths: " << QString::number(nanosecondsPerState(listed.proxy, top, 200) / 1000, 'f', 2)
                            << " us at depth 1, " << QString::number(nanosecondsPerState(listed.proxy, inside, 200) / 1000, 'f', 2)
                            << " us at depth 2" << Qt::endl;
    }
    return 0;
}
