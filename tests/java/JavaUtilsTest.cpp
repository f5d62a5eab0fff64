/*
 * Checks where Java executables are looked for and in which order the candidates come out. The
 * tests build trees of fake executables and steer the search to them through the current Java
 * environment and through environment variables. Both are state of the whole process, so the
 * objects that set them must live as long as the calls they influence. Java installs of the
 * machine turn up in the results too, so they are filtered out or checked only for what holds on
 * any machine.
 */
#include "java/JavaUtils.h"

#include "JavaTestSupport.h"

#include <QTemporaryDir>
#include <QTest>

using JavaTests::TestJavaEnvironment;
using JavaTests::writeScript;

namespace {

QString fakeJava(const QString& path)
{
    return JavaTests::writeFakeJava(path, "amd64", "17", "V");
}

// Resolves links, so that paths still compare equal when the temporary folder itself lies behind
// one. The result is empty for a path that does not exist, so the file or folder has to be created
// first.
QString canonical(const QString& path)
{
    return QFileInfo(path).canonicalFilePath();
}

// Sets a variable for the scope of the object.
class ScopedVariable {
public:
    // The old value is read in the initialisers, before the body overwrites it.
    ScopedVariable(const char* name, const QString& value) : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value.toLocal8Bit());
    }
    ~ScopedVariable()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object, as a string literal does.
    const char* m_name;
    QByteArray m_old;
    // Tells a variable that was set to nothing from one that was not set, so that the destructor
    // removes the latter instead of leaving it defined but empty.
    bool m_had;
};

}  // namespace

class JavaUtilsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void managedRuntimeGivesThreeCandidates()
    {
        TestJavaEnvironment environment;
        QTemporaryDir managed;
        QVERIFY(QDir(managed.path()).mkpath("temurin-17"));
        environment.javaDir = managed.path();
        const QString runtime = canonical(managed.filePath("temurin-17"));

        // The runtime folder is still empty: these are possible places in a fixed order, not files
        // that were found. FindJavaPaths later drops those that are not executable.
        QCOMPARE(getZelthJavaBundle(), QStringList({runtime + "/jre/bin/java", runtime + "/bin/java", runtime + "/java"}));

        environment.javaDir = managed.filePath("missing");
        QVERIFY(getZelthJavaBundle().isEmpty());
    }

    void vendorRuntimesAreSearchedBreadthFirstOnce()
    {
        const QString runtime = QDir::homePath() + "/.minecraft/runtime";
        QVERIFY(fakeJava(runtime + "/java-runtime-gamma/linux/java-runtime-gamma/bin/java") != "");
        QVERIFY(fakeJava(runtime + "/holder/bin/java") != "");
        // A folder that holds "bin" is not searched further.
        QVERIFY(fakeJava(runtime + "/holder/nested/bin/java") != "");
        QVERIFY(QDir().mkpath(runtime + "/empty"));
        // A link back up the tree must not make the search go round.
        QVERIFY(QFile::link(runtime, runtime + "/holder-loop"));
        QVERIFY(QFile::link(runtime, runtime + "/java-runtime-gamma/linux/up"));

        QStringList found = getMinecraftJavaBundle();
        // Sorted because the order among sibling folders is not what is checked here.
        found.sort();
        const QString root = canonical(runtime);
        // Two of the three scripts are found: holder/nested is skipped because holder has a "bin",
        // and the links add no second path to the same file.
        QCOMPARE(found, QStringList({root + "/holder/bin/java", root + "/java-runtime-gamma/linux/java-runtime-gamma/bin/java"}));
        QDir(runtime).removeRecursively();
    }

    void candidatesAreResolvedExecutablesInSourceOrder()
    {
        TestJavaEnvironment environment;
        QTemporaryDir dir;
        const QString managed = dir.filePath("managed");
        environment.javaDir = managed;
        const QString managedJava = fakeJava(managed + "/temurin-17/bin/java");
        const QString fromVariableA = fakeJava(dir.filePath("a/java"));
        const QString fromVariableB = fakeJava(dir.filePath("b/bin/java"));
        const QString firstOnPath = fakeJava(dir.filePath("p1/java"));
        const QString secondOnPath = fakeJava(dir.filePath("p2/java"));
        TestSupport::writeFile(dir.filePath("p3/java"), "not executable");
        // Both ':' and ';' separate entries. The missing file and the empty parts at the end must
        // not become candidates.
        const ScopedVariable javaPaths("QUORLAUNCHER_JAVA_PATHS",
                                       fromVariableA + ":" + dir.filePath("missing/java") + ";" + fromVariableB + "::");
        // A shell reads an empty part of PATH as the current folder; here it must not yield a
        // relative candidate. The file in p3 lacks the execute permission and is passed over.
        const ScopedVariable path("PATH", dir.filePath("p1") + "::" + dir.filePath("p3") + ":" + dir.filePath("p2") + ":");

        const QStringList candidates = JavaUtils().FindJavaPaths();

        for (const QString& candidate : candidates) {
            QVERIFY2(QFileInfo(candidate).isAbsolute() && QFileInfo(candidate).isExecutable(), qPrintable(candidate));
            QCOMPARE(candidates.count(candidate), 1);
        }
        // The default "java" is the first on PATH; PATH's own entry for it is a duplicate then.
        QStringList ours;
        for (const QString& candidate : candidates)
            if (candidate.startsWith(canonical(dir.path())) || candidate.startsWith(dir.path()))
                ours.append(canonical(candidate));
        // The default from PATH leads, followed by the managed runtime, the two from the variable,
        // and what is left of PATH. The script in p1 qualifies twice but keeps only its first
        // place.
        QCOMPARE(ours, QStringList({canonical(firstOnPath), canonical(managedJava), canonical(fromVariableA), canonical(fromVariableB),
                                    canonical(secondOnPath)}));
        for (const JavaInstall::Ptr& system : JavaUtils().FindSystemJavas()) {
            // An install without an executable is not among the candidates. Its index would be -1,
            // which is less than any position and would prove nothing.
            if (QFileInfo(system->path).isExecutable())
                QVERIFY2(candidates.indexOf(system->path) < candidates.indexOf(firstOnPath), qPrintable(system->path));
        }
    }

    void systemJavasTakeTheirVersionFromTheFolder()
    {
        for (const JavaInstall::Ptr& java : JavaUtils().FindSystemJavas()) {
            QVERIFY(java->path.startsWith("/"));
            QVERIFY(java->path.endsWith("/bin/java"));
            QCOMPARE(java->architecture, "unknown");
            QString folder = java->path;
            // Cuts "/jre/bin/java" (13 characters) or "/bin/java" (9), so
            // "/usr/lib/jvm/java-17/bin/java" leaves a folder named "java-17".
            folder.chop(folder.endsWith("/jre/bin/java") ? 13 : 9);
            QCOMPARE(java->version.toString(), QFileInfo(folder).fileName());
        }
        const JavaInstall::Ptr fallback = JavaUtils::GetDefaultJava();
        QCOMPARE(fallback->path, "java");
        QCOMPARE(fallback->version.toString(), "java");
        // The fallback has not been run, so its version is only the text "java" and cannot be
        // parsed.
        QVERIFY(!fallback->version.isParsed());
        QCOMPARE(fallback->architecture, "unknown");
    }

    void probeProgramPath()
    {
        TestJavaEnvironment environment;
        QCOMPARE(JavaUtils::getJavaCheckPath(), JavaTests::builtJavaCheck());
        environment.jarFolder = QDir::tempPath();
        QCOMPARE(JavaUtils::getJavaCheckPath(), QString());
        // The object still exists but is no longer the current environment. The lookup has to cope
        // with having none and give an empty path.
        JavaEnvironment::setCurrent(nullptr);
        QCOMPARE(JavaUtils::getJavaCheckPath(), QString());
    }
};

QTEST_GUILESS_MAIN(JavaUtilsTest)
#include "JavaUtilsTest.moc"
