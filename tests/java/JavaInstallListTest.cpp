/*
 * Loads the list of installed Javas and checks which ones appear, in what order, and what the list
 * model reports for them. load() fetches the list's task and runs it to its end; entry() and
 * rows() then read the entries back. A list made with true is tested with a managed folder of
 * scripts that act as Java, one made with false with the machine's own Javas or with entries set
 * by hand. The environment object must exist before a load, because its folder settings decide
 * where managed runtimes are sought.
 */
#include "java/JavaInstallList.h"

#include "JavaTestSupport.h"
#include "TaskFixtures.h"
#include "java/JavaInstall.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using JavaTests::TestJavaEnvironment;

namespace {

// False if there is no task, if it does not end within 60 seconds, or if it ends in failure. The
// order matters: the outcome is asked for after the run.
bool load(JavaInstallList& list)
{
    const Task::Ptr task = list.getLoadTask();
    return task && TestSupport::runToEnd(*task, 60000) && task->wasSuccessful();
}

// The cast gives null for an entry of another type. Callers use the result without a check, so
// they depend on the list holding JavaInstall entries.
JavaInstall::Ptr entry(const JavaInstallList& list, int row)
{
    return std::dynamic_pointer_cast<JavaInstall>(list.at(row));
}

// Turns each entry into text such as "amd64 17.0.2 java", so that one comparison covers content
// and order.
QStringList rows(const JavaInstallList& list)
{
    QStringList rows;
    for (int i = 0; i < list.count(); i++)
        rows.append(entry(list, i)->architecture + ' ' + entry(list, i)->version.toString() + ' ' +
                    QFileInfo(entry(list, i)->path).fileName());
    return rows;
}

}  // namespace

class JavaInstallListTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listsTheRealJavaAndItsAliases()
    {
        const QStringList javas = JavaTests::realJavas();
        if (javas.isEmpty())
            QSKIP("No Java is installed on this machine");
        const QString real = javas.first();
        const auto own = JavaTests::selfReport(real);
        TestJavaEnvironment environment;
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath("path")));
        const QString onPath = dir.filePath("path/java");
        const QString named = dir.filePath("named-java");
        QVERIFY(QFile::link(real, onPath));
        QVERIFY(QFile::link(real, named));
        // PATH belongs to the whole process. It is put back right after the load and before the
        // first check, since a failing check would leave the function with the changed value.
        const QByteArray oldPath = qgetenv("PATH");
        qputenv("PATH", QFileInfo(onPath).path().toLocal8Bit());
        qputenv("QUORLAUNCHER_JAVA_PATHS", named.toLocal8Bit());

        JavaInstallList list(nullptr, false);
        const bool loaded = load(list);
        qputenv("PATH", oldPath);
        qunsetenv("QUORLAUNCHER_JAVA_PATHS");

        QVERIFY(loaded);
        QVERIFY(list.isLoaded());
        QStringList paths;
        for (int i = 0; i < list.count(); i++) {
            const JavaInstall::Ptr java = entry(list, i);
            paths.append(java->path);
            // Resolving links leads both aliases back to the real file, so their details are
            // compared as well. Other Javas on the machine are passed over, as nothing is known
            // about them.
            if (QFileInfo(java->path).canonicalFilePath() != real)
                continue;
            QCOMPARE(java->version.toString(), own.value("java.version"));
            QCOMPARE(java->architecture, own.value("os.arch"));
        }
        // The real path and its two links are expected as separate entries, though they lead to
        // the same file.
        QVERIFY2(paths.contains(real), qPrintable(paths.join(", ")));
        QVERIFY2(paths.contains(onPath), qPrintable(paths.join(", ")));
        QVERIFY2(paths.contains(named), qPrintable(paths.join(", ")));
    }

    void keepsValidManagedRuntimesSorted()
    {
        TestJavaEnvironment environment;
        QTemporaryDir managed;
        environment.javaDir = managed.path();
        environment.concurrentTasks = 2;
        JavaTests::writeFakeJava(managed.filePath("a/bin/java"), "amd64", "17.0.2", "V");
        JavaTests::writeFakeJava(managed.filePath("b/bin/java"), "x86", "1.8.0_292", "V");
        JavaTests::writeFakeJava(managed.filePath("c/jre/bin/java"), "amd64", "1.8.0_292", "V");
        // This one fails its probe and the next prints no usable report, so two of the five
        // candidates must be missing from the list.
        JavaTests::writeScript(managed.filePath("d/bin/java"), "exit 1\n");
        JavaTests::writeScript(managed.filePath("e/java"), "echo nothing\n");

        JavaInstallList list(nullptr, true);
        QVERIFY(load(list));

        // Sorted by architecture first and then by ascending version, which is why the 1.8 of x86
        // comes after the 17 of amd64. The first row also shows that a Java below "jre/bin" is
        // found.
        QCOMPARE(rows(list), QStringList({"amd64 1.8.0_292 java", "amd64 17.0.2 java", "x86 1.8.0_292 java"}));
        QVERIFY(entry(list, 0)->path.endsWith("/c/jre/bin/java"));
        QVERIFY(entry(list, 0)->is64Bit);
        QVERIFY(!entry(list, 2)->is64Bit);
    }

    void itemData()
    {
        JavaInstallList list(nullptr, false);
        // Given with the newer version first. The list sorts them, so 17.0.2 is expected in row 1
        // and not in row 0.
        list.updateListData({std::make_shared<JavaInstall>(JavaVersion("17.0.2"), "amd64", "/b/java", true),
                             std::make_shared<JavaInstall>(JavaVersion("1.8.0_292"), "amd64", "/a/java", true)});
        QVERIFY(list.isLoaded());
        QCOMPARE(list.rowCount(), 2);
        const QModelIndex second = list.index(1);
        QCOMPARE(second.data(BaseVersionList::VersionPointerRole).value<BaseVersion::Ptr>(), list.at(1));
        QCOMPARE(second.data(BaseVersionList::VersionRole), QVariant("17.0.2"));
        QCOMPARE(second.data(BaseVersionList::VersionIdRole), QVariant("17.0.2"));
        QCOMPARE(second.data(BaseVersionList::RecommendedRole), QVariant(false));
        QCOMPARE(second.data(BaseVersionList::PathRole), QVariant("/b/java"));
        QCOMPARE(second.data(BaseVersionList::JavaMajorRole), QVariant("17"));
        // Versions in the old style count by their second number: 1.8.0_292 has the major version
        // 8.
        QCOMPARE(list.index(0).data(BaseVersionList::JavaMajorRole), QVariant("8"));
        QCOMPARE(second.data(BaseVersionList::ArchitectureRole), QVariant("amd64"));
        QCOMPARE(second.data(BaseVersionList::SortRole), QVariant(-1));
        QVERIFY(!second.data(BaseVersionList::TypeRole).isValid());
        // Row 2 is one past the end, so the index is invalid and the data must be an empty
        // QVariant.
        QVERIFY(!list.data(list.index(2), BaseVersionList::VersionRole).isValid());
        // Compared as plain numbers and in order, so a change in the numbering of the roles shows
        // up here.
        QCOMPARE(list.providesRoles(), BaseVersionList::RoleList({256, 258, 257, 260, 264, 267}));
    }

    void pairThatDiffersInLetterCaseOnlySorts()
    {
        JavaInstallList list(nullptr, false);
        QList<BaseVersion::Ptr> entries;
        // "/A" and "/a" are equal apart from case, as are "/B" and "/b". For such a pair the
        // comparison must not claim both orders at once, because sorting requires a consistent
        // one.
        for (const char* path : {"/b", "/A", "/a", "/c", "/B"})
            entries.append(std::make_shared<JavaInstall>(JavaVersion("17"), "amd64", path));
        list.updateListData(entries);
        QStringList order;
        // Lower case hides which member of a pair comes first, so the test leaves that open.
        for (int i = 0; i < list.count(); i++)
            order.append(entry(list, i)->path.toLower());
        QCOMPARE(order, QStringList({"/a", "/a", "/b", "/b", "/c"}));
    }

    void loadTaskIsJoinedWhileRunningAndNewAfterwards()
    {
        TestJavaEnvironment environment;
        QTemporaryDir managed;
        environment.javaDir = managed.path();
        JavaTests::writeFakeJava(managed.filePath("a/bin/java"), "amd64", "17", "V");
        JavaInstallList list(nullptr, true);
        QSignalSpy reset(&list, &QAbstractItemModel::modelReset);

        const Task::Ptr first = list.getLoadTask();
        // While a load is running, asking again joins it and returns the same task.
        QCOMPARE(list.getLoadTask(), first);
        QCOMPARE(list.getCurrentTask(), first);
        QVERIFY(!list.isLoaded());
        QVERIFY(TestSupport::runToEnd(*first));
        QVERIFY(list.isLoaded());
        QCOMPARE(list.count(), 1);
        // The model is reset once per load, so views are not rebuilt for each Java found.
        QCOMPARE(reset.count(), 1);
        // The list lets go of the task when it ends; otherwise the next call could not begin a new
        // load.
        QVERIFY(!list.getCurrentTask());

        // A new load probes afresh; the old entries stay until it ends.
        QDir(managed.filePath("a")).removeRecursively();
        const Task::Ptr second = list.getLoadTask();
        QVERIFY(second && second != first);
        QCOMPARE(list.count(), 1);
        QVERIFY(TestSupport::runToEnd(*second));
        // The folder was deleted before the second load, so the old entry is gone. An empty list
        // still counts as loaded.
        QCOMPARE(list.count(), 0);
        QVERIFY(list.isLoaded());
    }

    void listGoneWhileLoading()
    {
        TestJavaEnvironment environment;
        QTemporaryDir managed;
        environment.javaDir = managed.path();
        JavaTests::writeFakeJava(managed.filePath("a/bin/java"), "amd64", "17", "V");
        auto list = std::make_unique<JavaInstallList>(nullptr, true);
        const Task::Ptr task = list->getLoadTask();
        // The list goes while its task is running. The local pointer keeps the task alive, and its
        // end must not touch the destroyed list.
        list.reset();
        QSignalSpy finished(task.get(), &Task::finished);
        // There is no call to start() here, as getLoadTask() has already set the task going. Its
        // end is delivered through the event loop that wait() runs.
        QVERIFY(finished.wait());
        QVERIFY(task->wasSuccessful());
    }

    void noManagedRuntimeLoadsEmpty()
    {
        TestJavaEnvironment environment;
        // A managed folder that does not exist is no error: the load succeeds and the list is
        // loaded but empty.
        environment.javaDir = QDir::temp().filePath("no-such-folder");
        JavaInstallList list(nullptr, true);
        QVERIFY(load(list));
        QVERIFY(list.isLoaded());
        QCOMPARE(list.count(), 0);
    }
};

QTEST_GUILESS_MAIN(JavaInstallListTest)
#include "JavaInstallListTest.moc"
