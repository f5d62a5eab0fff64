#pragma once

// What the Java tests share: an environment that finds the JavaCheck.jar of the build, stand-in Java
// executables written as shell scripts, and the real Java runtimes of the machine with what they report of
// themselves.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

#include "FileFixtures.h"
#include "TaskFixtures.h"
#include "java/JavaEnvironment.h"

namespace JavaTests {

// The JavaCheck.jar that the build put into its "jars" folder.
inline QString builtJavaCheck()
{
    return QDir(qEnvironmentVariable("QUOR_BINARY_DIR")).filePath(QStringLiteral("jars/JavaCheck.jar"));
}

// While it exists it is the current environment.
class TestJavaEnvironment : public JavaEnvironment {
public:
    TestJavaEnvironment() { JavaEnvironment::setCurrent(this); }
    ~TestJavaEnvironment() override { JavaEnvironment::setCurrent(nullptr); }

    QString getJarPath(const QString& jarFile) const override
    {
        const QString path = QDir(jarFolder).filePath(jarFile);
        return QFileInfo(path).isFile() ? path : QString();
    }
    QString javaPath() const override { return javaDir; }
    int numberOfConcurrentTasks() const override { return concurrentTasks; }

    // Empty: no jar is installed.
    QString jarFolder = QFileInfo(builtJavaCheck()).path();
    QString javaDir = QStringLiteral("java");
    int concurrentTasks = 10;
};

// An executable shell script with that body.
inline QString writeScript(const QString& path, const QByteArray& body)
{
    if (!TestSupport::writeFile(path, "#!/bin/sh\n" + body))
        return QString();
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    return path;
}

// A stand-in Java that prints the three properties and ends.
inline QString writeFakeJava(const QString& path, const QByteArray& architecture, const QByteArray& version, const QByteArray& vendor)
{
    return writeScript(path, "printf 'os.arch=" + architecture + "\\njava.version=" + version + "\\njava.vendor=" + vendor + "\\n'\n");
}

// The real Java executables: the JVM folders' and the one on PATH, by canonical path.
inline QStringList realJavas()
{
    QStringList javas;
    for (const QFileInfo& jvm : QDir(QStringLiteral("/usr/lib/jvm")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QFileInfo java(jvm.filePath() + QStringLiteral("/bin/java"));
        if (java.isExecutable())
            javas.append(java.canonicalFilePath());
    }
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("java"));
    if (!onPath.isEmpty())
        javas.append(QFileInfo(onPath).canonicalFilePath());
    javas.removeDuplicates();
    return javas;
}

// What the runtime says of itself: the system properties that -XshowSettings lists, "name = value".
inline QMap<QString, QString> selfReport(const QString& java)
{
    QProcess process;
    process.start(java, {QStringLiteral("-XshowSettings:properties"), QStringLiteral("-version")});
    process.waitForFinished(60000);
    QMap<QString, QString> properties;
    for (const QString& line : QString::fromLocal8Bit(process.readAllStandardError()).split(QLatin1Char('\n'))) {
        const qsizetype equals = line.indexOf(QLatin1String(" = "));
        if (equals > 0)
            properties.insert(line.left(equals).trimmed(), line.mid(equals + 3).trimmed());
    }
    return properties;
}

// Installs the runtime at url into root with one of the download tasks, to the task's end.
template <typename DownloadTask>
shared_qobject_ptr<DownloadTask> install(const QUrl& url, const QString& root, const QString& checksumType, const QString& checksumHash)
{
    auto task = makeShared<DownloadTask>(url, root, checksumType, checksumHash);
    if (!TestSupport::runToEnd(*task, 60000))
        qWarning("The install did not end");
    return task;
}

}  // namespace JavaTests
