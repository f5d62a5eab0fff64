// Loading the installed Java list over a managed folder that holds the real JDK, links to it and folders
// without Java (twelve candidates, one real executable), side by side with one run of the probe program in
// that JDK.
//   JavaInstallListBench [--java PATH] [--runs N]

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "BenchSupport.h"
#include "java/JavaEnvironment.h"
#include "java/JavaInstallList.h"

namespace {

class BenchJavaEnvironment : public JavaEnvironment {
public:
    BenchJavaEnvironment(QString jar, QString javaDir) : m_jar(std::move(jar)), m_javaDir(std::move(javaDir)) { setCurrent(this); }
    ~BenchJavaEnvironment() override { setCurrent(nullptr); }
    QString getJarPath(const QString&) const override { return m_jar; }
    QString javaPath() const override { return m_javaDir; }
    int numberOfConcurrentTasks() const override { return 10; }

private:
    QString m_jar;
    QString m_javaDir;
};

void link(const QString& target, const QString& link)
{
    if (!QDir().mkpath(QFileInfo(link).path()) || !QFile::link(target, link))
        BenchSupport::fail("Cannot link " + link);
}

// jdk: the JDK's home itself; alias: its own folder whose bin links to the JDK's; named: a link to the
// executable beside nothing else; empty: no Java at all.
void fillManagedFolder(const QString& folder, const QString& java)
{
    const QString bin = QFileInfo(java).path();
    link(QFileInfo(bin).path(), folder + "/jdk");
    link(bin, folder + "/alias/bin");
    link(java, folder + "/named/java");
    if (!QDir().mkpath(folder + "/empty"))
        BenchSupport::fail("Cannot make " + folder);
}

// The list starts its load itself.
void waitFor(const Task::Ptr& task)
{
    QEventLoop loop;
    QObject::connect(task.get(), &Task::finished, &loop, &QEventLoop::quit);
    if (!task->isFinished())
        loop.exec();
    if (!task->wasSuccessful())
        BenchSupport::fail(task->failReason());
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"java", "The Java executable.", "PATH", QStandardPaths::findExecutable("java")});
    parser.addOption({"runs", "Best of N runs.", "N", "10"});
    parser.process(app);
    const QString java = QFileInfo(parser.value("java")).canonicalFilePath();
    const int runs = parser.value("runs").toInt();
    if (java.isEmpty())
        BenchSupport::fail("No Java found; give one with --java");
    const QString jar = QDir(QCoreApplication::applicationDirPath()).filePath("../jars/JavaCheck.jar");
    if (!QFileInfo::exists(jar))
        BenchSupport::fail("JavaCheck.jar is not built: " + jar);

    QLoggingCategory::setFilterRules("*.debug=false\ndefault.warning=false");
    QTemporaryDir managed;
    fillManagedFolder(managed.path(), java);
    BenchJavaEnvironment environment(jar, managed.path());

    JavaInstallList list(nullptr, true);
    const auto [ours, reference] = BenchSupport::bestOfSideBySide(
        runs,
        [&] {
            waitFor(list.getLoadTask());
            if (list.count() != 3)
                BenchSupport::fail(QString("The list holds %1 entries instead of 3").arg(list.count()));
        },
        [&] {
            BenchSupport::runTool(java, {"-jar", jar});
        });

    BenchSupport::header("JavaCheck");
    BenchSupport::row("installed list, 12 candidates", ours, reference);
    return 0;
}
