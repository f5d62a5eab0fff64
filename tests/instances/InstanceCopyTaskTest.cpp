/*
 * Copies an instance with InstanceCopyTask as plain files, with parts left out, as symbolic or
 * hard links and as a clone, and compares the result on disk with the source. A test builds its
 * source with makeSource() and hands its choices to copy(), which runs the task through the
 * staging of the InstanceList and returns the new instance, or null with the reason in m_failure.
 * snapshot() then shows whether the copy is complete and the source unchanged. init() renews the
 * data folder and the list before each test, and instance pointers come from that list. The
 * progress and abort tests run the task without the list's staging.
 */
#include "InstanceTestSupport.h"
#include "XfsVolume.h"
#include "filesystem/FilesystemInfo.h"
#include "filesystem/Links.h"
#include "filesystem/Shortcuts.h"
#include "instances/InstanceCopyTask.h"
#include "instances/InstanceList.h"

#include <QDirIterator>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <filesystem>

using InstanceTests::DataDir;
using InstanceTests::runToEnd;

namespace {

namespace fs = std::filesystem;

// A copy walks and writes the whole source instance.
constexpr int copyTimeoutMs = 60000;

// Every file and link below the folder, by relative path: a file's content, or "-> " and a link's stored
// target. Links are not followed.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    // The map sorts by path, so two snapshots compare equal whatever order the file system lists
    // its entries in.
    QMap<QString, QByteArray> entries;
    std::error_code error;
    // Errors go to the error code instead of being thrown, and end the walk: a folder that cannot
    // be opened gives an empty map.
    for (fs::recursive_directory_iterator it(folder.toStdString(), error), end; it != end; it.increment(error)) {
        const QString relative = QString::fromStdString(it->path().lexically_relative(folder.toStdString()).generic_string());
        // Links must be tested first, because is_regular_file() follows them and would record the
        // target's content. Folders get no entry of their own, so an empty folder makes no
        // difference to a comparison.
        if (it->is_symlink())
            entries.insert(relative, "-> " + QByteArray::fromStdString(fs::read_symlink(it->path()).string()));
        else if (it->is_regular_file())
            entries.insert(relative, TestSupport::readFile(QString::fromStdString(it->path().string())));
    }
    return entries;
}

// Looks at the path's last part only: a plain file reached through a linked folder is not a link.
bool isLink(const QString& path)
{
    return QFileInfo(path).isSymLink();
}

// Fills the pool, so that work started meanwhile waits for release.
class BusyPool {
public:
    // Returns once each thread of the pool is held by a job of its own. Work queued after that
    // cannot start until the destructor runs.
    BusyPool()
    {
        m_count = QThreadPool::globalInstance()->maxThreadCount();
        for (int i = 0; i < m_count; ++i)
            QThreadPool::globalInstance()->start([this] {
                // Reports that this job has a thread, then blocks. The constructor collects one
                // such report per job before it returns.
                m_started.release();
                m_release.acquire();
            });
        m_started.acquire(m_count);
    }
    ~BusyPool()
    {
        // Lets the blocked jobs go, then waits until the pool is idle. The jobs use the semaphores
        // of this object, so they must be done before it is destroyed. The wait also covers work
        // that others queued in the meantime.
        m_release.release(m_count);
        QThreadPool::globalInstance()->waitForDone();
    }

private:
    // The number of jobs started, kept so that the destructor releases exactly as many as are
    // waiting.
    int m_count = 0;
    QSemaphore m_started;
    QSemaphore m_release;
};

}  // namespace

class InstanceCopyTaskTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_work;
    // Lives in m_work, so it has to go before that folder does. cleanupTestCase() sees to it.
    std::unique_ptr<TestSupport::XfsVolume> m_volume;
    DataDir m_data;
    std::unique_ptr<InstanceList> m_list;
    // Set by copy(): the reason the staging task gave, or "timed out". Tests print it when they
    // get no instance.
    QString m_failure;
    QString m_root;

    // Makes the folder the one place where instances are looked for, and loads it. A failing check
    // in here ends this helper but not the test that called it.
    void listRoot(const QString& folder)
    {
        m_list.reset();
        QVERIFY(QDir().mkpath(folder));
        // The canonical path exists only for an existing folder, so this comes after mkpath().
        m_root = QFileInfo(folder).canonicalFilePath();
        m_list = std::make_unique<InstanceList>(m_data.global(), QStringList{folder}, nullptr);
        m_list->loadList();
    }
    QString root() const { return m_root; }
    QString inRoot(const QString& relative) const { return QDir(root()).filePath(relative); }
    // Looked up afresh on each call, by the folder's name as id. Null until makeSource() has
    // written and loaded the instance.
    BaseInstance* source() const { return m_list->getInstanceById(QStringLiteral("Source")); }
    // Names whatever is left in the staging folder below the instance root, hidden entries
    // included. Empty after a copy that was moved into place or cleared away.
    QStringList stagingLeftovers() const
    {
        return QDir(inRoot(QStringLiteral(".tmp"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    // A played instance with a bit of everything, its game folder named as given.
    bool makeSource(const QString& gameFolder = QStringLiteral("minecraft"))
    {
        const QString game = inRoot(QStringLiteral("Source/") + gameFolder) + QLatin1Char('/');
        // Some names are there to catch loose matching: "savesbackup" begins like "saves", and
        // "Mods" differs from "mods" only in case, so this needs a file system that tells them
        // apart.
        const QStringList files = {"saves/World1/level.dat",
                                   "savesbackup/y",
                                   "options.txt",
                                   "resourcepacks/r.zip",
                                   "texturepacks/t.zip",
                                   "shaderpacks/s.zip",
                                   "servers.dat",
                                   "servers.dat_old",
                                   "server-resource-packs/p.zip",
                                   "coremods/c.jar",
                                   "mods/a.jar",
                                   "Mods/Upper.jar",
                                   "config/x.cfg",
                                   "screenshots/shot.png",
                                   ".hidden/file",
                                   "logs/latest.log"};
        // Each file contains its own relative path, so a file that ends up in the wrong place
        // shows by its content.
        for (const QString& file : files) {
            if (!TestSupport::writeFile(game + file, file.toUtf8()))
                return false;
        }
        // The link is relative, so in a copy it leads to the copy's own mods/a.jar. Snapshots
        // compare the stored target text.
        if (!QFile::link(QStringLiteral("mods/a.jar"), game + QStringLiteral("linked.jar")))
            return false;
        // One file outside the game folder, to show that the copy covers the whole instance
        // folder.
        if (!TestSupport::writeFile(inRoot(QStringLiteral("Source/patches/net.minecraft.json")), "{}"))
            return false;
        if (!InstanceTests::writeInstance(inRoot(QStringLiteral("Source")),
                                          "name=Source\niconKey=grass\nnotes=Kept notes\ntotalTimePlayed=3600\nlastTimePlayed=60\n"))
            return false;
        // The list was loaded while the root was empty and has to read it again to find the new
        // instance.
        m_list->loadList();
        // A loaded instance registers the rest of its settings, and writes them, on the next turn of the
        // event loop; in the launcher that turn comes long before any copy.
        QCoreApplication::processEvents();
        return source() != nullptr;
    }

    // Runs the copy through the list's staging, as the main window does; the new instance, or null
    // with the failure in m_failure.
    BaseInstance* copy(const InstanceCopyPrefs& prefs, const QString& name = QStringLiteral("Copy"))
    {
        // The name, group and icon are set before the task is moved into the staging wrapper,
        // which owns it from then on. They differ from the source's values so that the tests can
        // tell which ones the copy has.
        auto task = std::make_unique<InstanceCopyTask>(source(), prefs);
        task->setName(name);
        task->setGroup(QStringLiteral("Copies"));
        task->setIconKey(QStringLiteral("iron"));
        auto staging = m_list->wrapInstanceTask(std::move(task));
        if (!runToEnd(*staging, copyTimeoutMs)) {
            m_failure = QStringLiteral("timed out");
            return nullptr;
        }
        // Read while the wrapper still exists, as it is destroyed on return.
        m_failure = staging->failReason();
        // The new folder is named after the instance, so the name serves as its id here. That
        // holds because the root is fresh and no "Copy" exists yet.
        return staging->wasSuccessful() ? m_list->getInstanceById(name) : nullptr;
    }

    // What a copy must hold of the source: everything but the settings file and what was left out.
    QMap<QString, QByteArray> expectedFiles(const QStringList& leftOut = {}) const
    {
        // instance.cfg is set aside because the copy gets a name and other values of its own. The
        // settings are checked one by one in the tests.
        auto files = snapshot(source()->instanceRoot());
        files.remove(QStringLiteral("instance.cfg"));
        // Each path must have existed in the source. A mistyped path in a data row stops the
        // program here instead of looking like a file that was left out.
        for (const QString& path : leftOut)
            QTEST_ASSERT(files.remove(path) == 1);
        return files;
    }
    static QMap<QString, QByteArray> filesOf(BaseInstance* instance)
    {
        auto files = snapshot(instance->instanceRoot());
        files.remove(QStringLiteral("instance.cfg"));
        return files;
    }

    static QString setting(BaseInstance* instance, const char* key)
    {
        return instance->settings()->get(QString::fromLatin1(key)).toString();
    }

private Q_SLOTS:
    void initTestCase() { m_volume = std::make_unique<TestSupport::XfsVolume>(m_work.path()); }
    void cleanupTestCase()
    {
        // The list goes first, since the clone test may have placed its root on the volume.
        m_list.reset();
        m_volume.reset();
    }

    // The list is dropped before the data folder it works on is renewed, then built again on an
    // empty "instances" folder.
    void init()
    {
        m_list.reset();
        QVERIFY(m_data.prepare());
        listRoot(m_data.path(QStringLiteral("instances")));
    }

    void defaultsCopyEverythingAndRenewTheIdentity()
    {
        QVERIFY(makeSource());
        // Taken before the copy and compared at the end, to show that copying writes nothing into
        // the source.
        const auto sourceBefore = snapshot(source()->instanceRoot());
        const QString sourceUuid = source()->uuid();

        BaseInstance* copied = copy({});
        QVERIFY2(copied, qPrintable(m_failure));
        QCOMPARE(filesOf(copied), expectedFiles());
        QVERIFY(isLink(copied->gameRoot() + QStringLiteral("/linked.jar")));
        QCOMPARE(copied->name(), QStringLiteral("Copy"));
        QCOMPARE(copied->iconKey(), QStringLiteral("iron"));
        QCOMPARE(m_list->getInstanceGroup(copied->id()), QStringLiteral("Copies"));
        QVERIFY(copied->uuid() != sourceUuid);
        // A UUID's hexadecimal digits without dashes or braces.
        QCOMPARE(copied->uuid().size(), 32);
        // Everything else of the settings comes along.
        QCOMPARE(copied->notes(), QStringLiteral("Kept notes"));
        QCOMPARE(copied->totalTimePlayed(), qint64(3600));
        // A plain copy shares no files with its source, so it records no linked instance and needs
        // no list of allowed link targets.
        QCOMPARE(copied->getLinkedInstances(), QStringList());
        QVERIFY(!QFileInfo::exists(copied->instanceRoot() + QStringLiteral("/allowed_symlinks.txt")));

        QCOMPARE(snapshot(source()->instanceRoot()), sourceBefore);
        QCOMPARE(source()->name(), QStringLiteral("Source"));
        QCOMPARE(source()->uuid(), sourceUuid);
        QCOMPARE(stagingLeftovers(), QStringList());
    }

    // The source's shortcuts start the source: the copy has none, and deleting it leaves them.
    void copyOwnsNoneOfTheSourcesShortcuts()
    {
        QVERIFY(makeSource());
        const QString shortcut = FS::createShortcut(m_data.path(QStringLiteral("Desktop/Source")), QCoreApplication::applicationFilePath(),
                                                    {QStringLiteral("--launch"), source()->uuid()}, QStringLiteral("Source"), QString());
        QVERIFY(!shortcut.isEmpty());
        // The shortcut is recorded with the source, whose other settings a plain copy takes over.
        // The record must be the exception, or two instances would claim the same file.
        source()->registerShortcut({QStringLiteral("Source"), shortcut, ShortcutTarget::Desktop});

        BaseInstance* copied = copy({});
        QVERIFY2(copied, qPrintable(m_failure));
        QCOMPARE(copied->shortcuts(), QList<ShortcutData>());
        QVERIFY(m_list->deleteInstance(copied->id()));
        QVERIFY(QFileInfo(shortcut).isFile());
        QCOMPARE(source()->shortcuts().size(), 1);
    }

    // Each row switches one option off and lists the files that must then be missing. Everything
    // else has to arrive unchanged, so a pattern that matches too much fails as well.
    void leftOut_data()
    {
        QTest::addColumn<QString>("gameFolder");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QStringList>("leftOut");
        QTest::addColumn<qint64>("playTime");
        // The match is not anchored at the end of a name: "savesbackup" goes with "saves".
        QTest::newRow("saves") << "minecraft"
                               << "copySaves" << QStringList{"minecraft/saves/World1/level.dat", "minecraft/savesbackup/y"} << qint64(3600);
        QTest::newRow("saves of a hidden game folder")
            << ".minecraft"
            << "copySaves" << QStringList{".minecraft/saves/World1/level.dat", ".minecraft/savesbackup/y"} << qint64(3600);
        QTest::newRow("options") << "minecraft"
                                 << "copyGameOptions" << QStringList{"minecraft/options.txt"} << qint64(3600);
        QTest::newRow("packs") << "minecraft"
                               << "copyResPacks" << QStringList{"minecraft/resourcepacks/r.zip", "minecraft/texturepacks/t.zip"}
                               << qint64(3600);
        QTest::newRow("shaders") << "minecraft"
                                 << "copyShaderPacks" << QStringList{"minecraft/shaderpacks/s.zip"} << qint64(3600);
        QTest::newRow("servers") << "minecraft"
                                 << "copyServers"
                                 << QStringList{"minecraft/servers.dat", "minecraft/servers.dat_old",
                                                "minecraft/server-resource-packs/p.zip"}
                                 << qint64(3600);
        // Letter case does not matter.
        QTest::newRow("mods") << "minecraft"
                              << "copyMods"
                              << QStringList{"minecraft/coremods/c.jar", "minecraft/mods/a.jar", "minecraft/Mods/Upper.jar",
                                             "minecraft/config/x.cfg"}
                              << qint64(3600);
        QTest::newRow("screenshots") << "minecraft"
                                     << "copyScreenshots" << QStringList{"minecraft/screenshots/shot.png"} << qint64(3600);
        // Leaves out no file: the effect is on the times in the settings, which start again at 0.
        QTest::newRow("play time") << "minecraft"
                                   << "keepPlaytime" << QStringList() << qint64(0);
    }
    void leftOut()
    {
        QFETCH(QString, gameFolder);
        QFETCH(QString, option);
        QFETCH(QStringList, leftOut);
        QFETCH(qint64, playTime);
        QVERIFY(makeSource(gameFolder));
        // Turns the option's name from the data row into the field to switch. Each name used in
        // the rows needs an entry, because an unknown one would give a null member pointer in the
        // assignment below.
        const QMap<QString, bool InstanceCopyPrefs::*> options = {
            {"copySaves", &InstanceCopyPrefs::copySaves},
            {"keepPlaytime", &InstanceCopyPrefs::keepPlaytime},
            {"copyGameOptions", &InstanceCopyPrefs::copyGameOptions},
            {"copyResPacks", &InstanceCopyPrefs::copyResPacks},
            {"copyShaderPacks", &InstanceCopyPrefs::copyShaderPacks},
            {"copyServers", &InstanceCopyPrefs::copyServers},
            {"copyMods", &InstanceCopyPrefs::copyMods},
            {"copyScreenshots", &InstanceCopyPrefs::copyScreenshots},
        };
        InstanceCopyPrefs prefs;
        prefs.*options.value(option) = false;

        BaseInstance* copied = copy(prefs);
        QVERIFY2(copied, qPrintable(m_failure));
        QCOMPARE(filesOf(copied), expectedFiles(leftOut));
        QCOMPARE(copied->totalTimePlayed(), playTime);
        // The last session goes with the total: 60 seconds from the source when play time is kept,
        // 0 when it is not.
        QCOMPARE(copied->lastTimePlayed(), playTime ? qint64(60) : qint64(0));
        QCOMPARE(copied->notes(), QStringLiteral("Kept notes"));
    }

    // The new instance's settings are its own, never a link to the source's, and the game is told it may
    // follow links into the source's game folder. Deleting the copy leaves the source's files alone.
    void symbolicLinks_data()
    {
        QTest::addColumn<bool>("fileByFile");
        QTest::newRow("top-level entries") << false;
        QTest::newRow("file by file") << true;
    }
    void symbolicLinks()
    {
        QFETCH(bool, fileByFile);
        QVERIFY(makeSource());
        const auto sourceBefore = snapshot(source()->instanceRoot());
        InstanceCopyPrefs prefs;
        prefs.symbolicLinks = true;
        prefs.recursiveLink = fileByFile;

        BaseInstance* copied = copy(prefs);
        QVERIFY2(copied, qPrintable(m_failure));
        const QString game = copied->instanceRoot() + QStringLiteral("/minecraft");
        // Linking top-level entries makes the game folder itself the link. File by file, the
        // folder is a real one with links inside.
        QCOMPARE(isLink(game), !fileByFile);
        // Required for the file-by-file row alone. In the other row a.jar is a plain file seen
        // through the linked folder.
        QVERIFY(isLink(game + QStringLiteral("/mods/a.jar")) || !fileByFile);
        // Resolving all links gives the source's own file in both rows, whichever level the link
        // is at.
        QCOMPARE(QFileInfo(game + QStringLiteral("/mods/a.jar")).canonicalFilePath(),
                 QFileInfo(source()->gameRoot() + QStringLiteral("/mods/a.jar")).canonicalFilePath());
        QCOMPARE(TestSupport::readFile(game + QStringLiteral("/saves/World1/level.dat")), "saves/World1/level.dat");

        const QString config = copied->instanceRoot() + QStringLiteral("/instance.cfg");
        QVERIFY(!isLink(config));
        QCOMPARE(copied->name(), QStringLiteral("Copy"));
        QCOMPARE(copied->iconKey(), QStringLiteral("iron"));
        // Unlike a plain copy, a linked one starts with fresh settings, so the source's notes do
        // not come along while the name and icon given to the task do.
        QCOMPARE(copied->notes(), QString());
        QCOMPARE(copied->getLinkedInstances(), QStringList{"Source"});
        // The list holds the source's game folder, one path to a line.
        QCOMPARE(TestSupport::readFile(copied->instanceRoot() + QStringLiteral("/allowed_symlinks.txt")),
                 source()->gameRoot().toUtf8() + '\n');
        QCOMPARE(m_list->getInstanceGroup(copied->id()), QStringLiteral("Copies"));

        // Deleting has to remove the links themselves. Following them would empty the source's
        // folders, which the last snapshot would show.
        QVERIFY(m_list->deleteInstance(QStringLiteral("Copy")));
        QVERIFY(!QFileInfo::exists(inRoot(QStringLiteral("Copy"))));
        QCOMPARE(snapshot(source()->instanceRoot()), sourceBefore);
    }

    void hardLinks()
    {
        QVERIFY(makeSource());
        const auto sourceBefore = snapshot(source()->instanceRoot());
        InstanceCopyPrefs prefs;
        // Hard links are made per file, so they need this option too;
        // linkOptionsWithoutLinksCopy() shows what happens without it.
        prefs.recursiveLink = true;
        prefs.hardLinks = true;

        BaseInstance* copied = copy(prefs);
        QVERIFY2(copied, qPrintable(m_failure));
        QCOMPARE(filesOf(copied), expectedFiles());
        // Two names for one file: the source's and the copy's. instance.cfg has a single name,
        // because as a shared file each change to the copy's settings would reach the source as
        // well.
        QCOMPARE(FS::hardLinkCount(copied->gameRoot() + QStringLiteral("/mods/a.jar")), 2u);
        QCOMPARE(FS::hardLinkCount(copied->instanceRoot() + QStringLiteral("/instance.cfg")), 1u);
        QCOMPARE(copied->notes(), QString());
        // Hard links need no allow-list and make no link between the instances.
        QCOMPARE(copied->getLinkedInstances(), QStringList());
        QVERIFY(!QFileInfo::exists(copied->instanceRoot() + QStringLiteral("/allowed_symlinks.txt")));

        QVERIFY(m_list->deleteInstance(QStringLiteral("Copy")));
        QCOMPARE(snapshot(source()->instanceRoot()), sourceBefore);
        // The count falls from 2 to 1 when the copy is deleted: its name for the file is gone, the
        // content remains with the source.
        QCOMPARE(FS::hardLinkCount(source()->gameRoot() + QStringLiteral("/mods/a.jar")), 1u);
    }

    // Hard links take effect only file by file, and linking file by file needs a kind of link: without
    // them the instance is copied whole, its saves too.
    void linkOptionsWithoutLinksCopy_data()
    {
        QTest::addColumn<bool>("hard");
        QTest::addColumn<bool>("fileByFile");
        QTest::newRow("hard links, not file by file") << true << false;
        QTest::newRow("file by file, no kind of link") << false << true;
    }
    void linkOptionsWithoutLinksCopy()
    {
        QFETCH(bool, hard);
        QFETCH(bool, fileByFile);
        QVERIFY(makeSource());
        InstanceCopyPrefs prefs;
        prefs.hardLinks = hard;
        prefs.recursiveLink = fileByFile;
        // Would keep the saves out of the linking, but as nothing is linked they must still
        // arrive, and with the rest of the files.
        prefs.dontLinkSaves = true;
        BaseInstance* copied = copy(prefs);
        QVERIFY2(copied, qPrintable(m_failure));
        QCOMPARE(filesOf(copied), expectedFiles());
        QCOMPARE(FS::hardLinkCount(copied->gameRoot() + QStringLiteral("/mods/a.jar")), 1u);
        // The notes tell which way was taken: a plain copy keeps them, a linked one has none.
        QCOMPARE(copied->notes(), QStringLiteral("Kept notes"));
    }

    // The saves are the one part the copy may change without touching the source's.
    void savesAreCopiedWhileTheRestIsLinked_data()
    {
        QTest::addColumn<QString>("gameFolder");
        QTest::addColumn<bool>("hard");
        QTest::newRow("symbolic") << "minecraft" << false;
        QTest::newRow("hard") << "minecraft" << true;
        QTest::newRow("hidden game folder") << ".minecraft" << false;
    }
    void savesAreCopiedWhileTheRestIsLinked()
    {
        QFETCH(QString, gameFolder);
        QFETCH(bool, hard);
        QVERIFY(makeSource(gameFolder));
        InstanceCopyPrefs prefs;
        // Each row uses one kind of link, file by file in both cases.
        prefs.symbolicLinks = !hard;
        prefs.hardLinks = hard;
        prefs.recursiveLink = true;
        prefs.dontLinkSaves = true;

        BaseInstance* copied = copy(prefs);
        QVERIFY2(copied, qPrintable(m_failure));
        QCOMPARE(copied->gameRoot(), copied->instanceRoot() + QLatin1Char('/') + gameFolder);
        // Only the paths are compared, since a symbolic link's entry in the snapshot holds its
        // target and not the file's content.
        QStringList expected = expectedFiles().keys();
        // Symbolic links need the allow-list, a file that the source does not have. Hard links add
        // nothing.
        if (!hard)
            expected.append(QStringLiteral("allowed_symlinks.txt"));
        // The names from a map come sorted, so the appended one has to be put in its place.
        expected.sort();
        QCOMPARE(filesOf(copied).keys(), expected);
        const QString level = copied->gameRoot() + QStringLiteral("/saves/World1/level.dat");
        // Neither a symbolic link nor a second name for the source's file, so the world can be
        // changed in the copy alone.
        QVERIFY(!isLink(level));
        QCOMPARE(FS::hardLinkCount(level), 1u);
        QCOMPARE(TestSupport::readFile(level), "saves/World1/level.dat");
        const QString mod = copied->gameRoot() + QStringLiteral("/mods/a.jar");
        // The counterpart to the saves: a mod is linked in the way the row asks for.
        QVERIFY(hard ? FS::hardLinkCount(mod) == 2 : isLink(mod));
    }

    // Keeping the saves out of the linking must not fail when there are none, and must not create
    // an empty folder for them either.
    void sourceWithoutSavesLinksTheRest()
    {
        QVERIFY(makeSource());
        QVERIFY(QDir(source()->gameRoot() + QStringLiteral("/saves")).removeRecursively());
        InstanceCopyPrefs prefs;
        prefs.symbolicLinks = prefs.recursiveLink = prefs.dontLinkSaves = true;
        BaseInstance* copied = copy(prefs);
        QVERIFY2(copied, qPrintable(m_failure));
        QVERIFY(isLink(copied->gameRoot() + QStringLiteral("/mods/a.jar")));
        QVERIFY(!QFileInfo::exists(copied->gameRoot() + QStringLiteral("/saves")));
    }

    // A top-level link copy brings the source's allow-list along as a link: the copy's own list keeps
    // its lines, and the source's list is not written through the link.
    void allowListKeepsEarlierLines_data()
    {
        QTest::addColumn<QByteArray>("earlier");
        QTest::addColumn<QByteArray>("kept");
        // The missing line feed is added first, so the new path gets a line of its own instead of
        // being joined to "/elsewhere".
        QTest::newRow("last line without line feed") << QByteArray("/elsewhere") << QByteArray("/elsewhere\n");
        QTest::newRow("ended lines") << QByteArray("/a\n/b\n") << QByteArray("/a\n/b\n");
        // An empty list counts as a line that was not ended: the result begins with a blank line,
        // followed by the game folder's.
        QTest::newRow("empty") << QByteArray() << QByteArray("\n");
    }
    void allowListKeepsEarlierLines()
    {
        QFETCH(QByteArray, earlier);
        QFETCH(QByteArray, kept);
        QVERIFY(makeSource());
        const QString sourceList = source()->instanceRoot() + QStringLiteral("/allowed_symlinks.txt");
        QVERIFY(TestSupport::writeFile(sourceList, earlier));
        InstanceCopyPrefs prefs;
        // Linking file by file stays off, so the list in the instance's root is among the
        // top-level entries that become links.
        prefs.symbolicLinks = true;

        BaseInstance* copied = copy(prefs);
        QVERIFY2(copied, qPrintable(m_failure));
        const QString list = copied->instanceRoot() + QStringLiteral("/allowed_symlinks.txt");
        // The link was replaced by a real file. Writing through it would have changed the source's
        // list, which the last check compares with its first content.
        QVERIFY(!isLink(list));
        QCOMPARE(TestSupport::readFile(list), kept + source()->gameRoot().toUtf8() + '\n');
        QCOMPARE(TestSupport::readFile(sourceList), earlier);
    }

    void cloneCopiesWhereTheFileSystemCan()
    {
        // Uses the data folder where its file system can clone, otherwise moves the instance root
        // to the XFS volume. The test is skipped when that volume could not be had.
        if (!FS::canClone(root(), root())) {
            if (m_volume->path().isEmpty())
                QSKIP(qPrintable(m_volume->skipReason()));
            listRoot(m_volume->path() + QStringLiteral("/instances"));
        }
        // Comes after the choice of the root, because the source is written below it.
        QVERIFY(makeSource());
        // A link stays a link, also one to a file on another volume, which could not be cloned.
        QVERIFY(TestSupport::writeFile(m_data.path(QStringLiteral("elsewhere/shared.jar")), "shared"));
        QVERIFY(
            QFile::link(m_data.path(QStringLiteral("elsewhere/shared.jar")), source()->gameRoot() + QStringLiteral("/mods/shared.jar")));
        InstanceCopyPrefs prefs;
        prefs.useClone = true;
        BaseInstance* copied = copy(prefs);
        QVERIFY2(copied, qPrintable(m_failure));
        QCOMPARE(filesOf(copied), expectedFiles());
        QCOMPARE(copied->name(), QStringLiteral("Copy"));
        QCOMPARE(copied->notes(), QStringLiteral("Kept notes"));
        // A clone may share its data with the source on disk, but a write to one side must not
        // show on the other.
        QVERIFY(TestSupport::writeFile(copied->gameRoot() + QStringLiteral("/mods/a.jar"), "changed"));
        QCOMPARE(TestSupport::readFile(source()->gameRoot() + QStringLiteral("/mods/a.jar")), "mods/a.jar");
        QCOMPARE(stagingLeftovers(), QStringList());
    }

    // The opposite case: asking for a clone where none is possible fails as a whole and does not
    // fall back to a plain copy.
    void cloneFailsCleanlyWhereTheFileSystemCannot()
    {
        QVERIFY(makeSource());
        if (FS::canClone(source()->instanceRoot(), root()))
            QSKIP("the instance folder's file system clones");
        QVERIFY(!FS::canCloneOnFS(FS::statFS(root())));
        InstanceCopyPrefs prefs;
        prefs.useClone = true;
        // The warning is expected. The test also fails if it does not appear.
        QTest::ignoreMessage(QtWarningMsg, "Can not clone: not same device or not clone/reflink filesystem");
        QVERIFY(!copy(prefs));
        QCOMPARE(m_failure, QStringLiteral("Instance folder copy failed."));
        QVERIFY(!m_list->getInstanceById(QStringLiteral("Copy")));
        QCOMPARE(stagingLeftovers(), QStringList());
    }

    // One file's path is too long for the system at the copy's place (the staging folder's path is longer
    // than the source's): the files copied before it go with the staging folder.
    void failedCopyLeavesNoPartialFolder_data()
    {
        QTest::addColumn<bool>("symbolic");
        QTest::addColumn<bool>("hard");
        QTest::newRow("copy") << false << false;
        QTest::newRow("symbolic links, retried through the helper") << true << false;
        QTest::newRow("hard links") << false << true;
    }
    void failedCopyLeavesNoPartialFolder()
    {
        QFETCH(bool, symbolic);
        QFETCH(bool, hard);
        QVERIFY(makeSource());
        QString deep = source()->gameRoot() + QStringLiteral("/deep");
        // Adds folders of 200 letters, each within the usual limit of 255 bytes for one name,
        // until the path has at least 3800 bytes.
        while (QFile::encodeName(deep).size() < 3800)
            deep += QLatin1Char('/') + QString(200, QLatin1Char('d'));
        // The file name fills the path up to 4093 bytes. With a folder of 3900 bytes it is 192
        // letters: 3900, 1 for the slash and 192. Linux accepts up to 4095 bytes, so the source
        // can hold the file, while a slightly longer folder in front of it goes over.
        const QString tooLong = deep + QLatin1Char('/') + QString(4093 - QFile::encodeName(deep).size() - 1, QLatin1Char('f'));
        QCOMPARE(QFile::encodeName(tooLong).size(), 4093);
        QVERIFY(TestSupport::writeFile(tooLong));
        const auto sourceBefore = snapshot(source()->instanceRoot());
        InstanceCopyPrefs prefs;
        prefs.symbolicLinks = symbolic;
        prefs.hardLinks = hard;
        // Links are made file by file, so the long path itself has to be created. Linking
        // top-level entries would not go that deep.
        prefs.recursiveLink = symbolic || hard;

        QVERIFY(!copy(prefs));
        // All three ways of copying report the same reason, whatever step failed.
        QCOMPARE(m_failure, QStringLiteral("Instance folder copy failed."));
        QVERIFY(!m_list->getInstanceById(QStringLiteral("Copy")));
        QVERIFY(!QFileInfo::exists(inRoot(QStringLiteral("Copy"))));
        QCOMPARE(stagingLeftovers(), QStringList());
        QCOMPARE(snapshot(source()->instanceRoot()), sourceBefore);
    }

    // Run on its own, the task reports an entry of progress for each file and its status.
    void progressCountsEveryFile()
    {
        QVERIFY(makeSource());
        QTemporaryDir staging;
        InstanceCopyTask task(source(), {});
        // With no list around it, the task gets its global settings and its staging folder from
        // the test.
        task.setGlobalSettings(m_data.global());
        task.setStagingPath(staging.path());
        task.setName(QStringLiteral("Copy"));
        QSignalSpy status(&task, &Task::status);
        QVERIFY(runToEnd(task, copyTimeoutMs));
        QVERIFY2(task.wasSuccessful(), qPrintable(task.failReason()));
        QCOMPARE(status.first().first().toString(), QStringLiteral("Copying instance Source"));
        // Counts files and links but not folders, and includes instance.cfg, so each of these is
        // one step of progress.
        const qint64 files = snapshot(source()->instanceRoot()).size();
        QCOMPARE(task.getTotalProgress(), files);
        QCOMPARE(task.getProgress(), files);
        // Once finished there is nothing left to stop.
        QVERIFY(!task.canAbort());
    }

    void abortStopsTheCopyBeforeItWrites()
    {
        QVERIFY(makeSource());
        QTemporaryDir staging;
        InstanceCopyTask task(source(), {});
        task.setGlobalSettings(m_data.global());
        task.setStagingPath(staging.path());
        QSignalSpy finished(&task, &Task::finished);
        {
            // Holds back the copy's work in the thread pool, so that the abort is sure to come
            // first. The end of this block frees the threads again.
            BusyPool busy;
            task.start();
            QVERIFY(task.abort());
        }
        // The signal may have come already, and wait() looks only for a new one, so the spy is
        // checked first.
        QVERIFY(!finished.isEmpty() || finished.wait());
        QCOMPARE(task.failReason(), QStringLiteral("Instance folder copy has been aborted."));
        // The staging folder is untouched: the abort was seen before the first entry was written.
        QCOMPARE(QDir(staging.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        // A second abort is refused and does not make the task report its end again.
        QVERIFY(!task.abort());
        QCOMPARE(finished.size(), 1);
    }
};

QTEST_MAIN(InstanceCopyTaskTest)
#include "InstanceCopyTaskTest.moc"
