// A mods folder of 500 jars (2 MB each, 300 deflated entries written with data descriptors, the metadata
// entry last): from startWatching() to the last parse and the dependency graph built, by turns with one
// python3 zipfile thread reading the same entries (every name, then the metadata) and with one bsdtar
// -xOf per jar extracting the metadata, as many at once as the machine has cores. Then the cost per jar
// of folders of 100, 500 and 2,000 smaller jars (300 entries of 1 KiB), and the graph rebuild alone for
// 500 mods with 5 dependencies each.
//   ModFolderBench [--mods N] [--runs N] [--dir FOLDER] [--no-sweep]

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtConcurrent>

#include "BenchSupport.h"
#include "archive/ArchiveWriter.h"
#include "resources/ModFolderModel.h"
#include "utils/platform/LocalTimeZone.h"

namespace {

constexpr int EntriesPerJar = 300;
constexpr int DependenciesPerMod = 5;
// About 2 MB a jar once deflated.
constexpr qsizetype EntrySize = 20 * 1024;
// The jars of the sweep, about 100 KB each: the entries count, their size hardly does.
constexpr qsizetype SweepEntrySize = 1024;
const QString MetadataEntry = QStringLiteral("fabric.mod.json");

// Reads every name and the metadata of each jar named on standard input; prints its milliseconds.
const char* PythonReader = R"(
import sys, time, zipfile
paths = [p for p in sys.stdin.read().split('\n') if p]
start = time.perf_counter()
for path in paths:
    with zipfile.ZipFile(path) as jar:
        names = [entry.filename for entry in jar.infolist()]
        jar.read('fabric.mod.json')
print((time.perf_counter() - start) * 1000)
)";

QString modId(int index)
{
    return QStringLiteral("mod%1").arg(index);
}

QByteArray fabricModJson(int index, int count)
{
    QJsonObject depends;
    for (int step = 1; step <= DependenciesPerMod; ++step)
        depends.insert(modId((index + step * 7) % count), QStringLiteral("*"));
    const QJsonObject info{{"schemaVersion", 1},   {"id", modId(index)}, {"version", "1.0.0"},
                           {"name", modId(index)}, {"depends", depends}, {"icon", "assets/icon.png"}};
    return QJsonDocument(info).toJson();
}

bool writeJar(const QString& path, int index, int count, const QList<QByteArray>& classes)
{
    TVSZip::ArchiveWriter jar(path);
    if (!jar.open() || !jar.addFile(QStringLiteral("META-INF/MANIFEST.MF"), QByteArray("Manifest-Version: 1.0\r\n\r\n")))
        return false;
    for (int entry = 0; entry < EntriesPerJar - 2; ++entry) {
        if (!jar.addFile(QStringLiteral("com/example/mod%1/Class%2.class").arg(index).arg(entry), classes.at(entry)))
            return false;
    }
    return jar.addFile(MetadataEntry, fabricModJson(index, count)) && jar.close();
}

bool writeFolder(const QDir& mods, int count, qsizetype entrySize)
{
    QList<QByteArray> classes;
    for (int entry = 0; entry < EntriesPerJar; ++entry)
        classes.append(BenchSupport::sampleData(entrySize, entry));
    QList<int> indexes;
    for (int i = 0; i < count; ++i)
        indexes.append(i);
    std::atomic_bool written = true;
    QtConcurrent::blockingMap(indexes, [&](int i) {
        if (!writeJar(mods.filePath(QStringLiteral("%1.jar").arg(modId(i))), i, count, classes))
            written = false;
    });
    return written;
}

// A fresh model from startWatching() until its graph is built.
void loadModel(const QDir& mods, int count)
{
    ModFolderModel model(mods, nullptr, false, false, QStringLiteral("mods"));
    QEventLoop loop;
    QObject::connect(&model, &ResourceFolderModel::parseFinished, &loop, [&] {
        if (!model.hasPendingParseTasks() && model.rowCount() == count)
            loop.quit();
    });
    model.startWatching();
    loop.exec();
    const QList<Mod*> loaded = model.allMods();
    if (loaded.size() != count || loaded.first()->requiresCount() != DependenciesPerMod)
        BenchSupport::fail(QStringLiteral("the folder did not load with its graph"));
}

double timeModel(const QDir& mods, int count)
{
    QThreadPool::globalInstance()->waitForDone();
    QElapsedTimer timer;
    timer.start();
    loadModel(mods, count);
    return timer.nsecsElapsed() / 1e6;
}

QStringList jarPaths(const QDir& mods)
{
    QStringList paths;
    for (const QString& jar : mods.entryList({QStringLiteral("*.jar")}, QDir::Files))
        paths.append(mods.filePath(jar));
    return paths;
}

// The reading time the script reports, without the interpreter's start.
double timePython(const QStringList& jars)
{
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(PythonReader)});
    python.write(jars.join('\n').toUtf8());
    python.closeWriteChannel();
    if (!python.waitForFinished(-1) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
        BenchSupport::fail(QStringLiteral("python3 failed: ") + QString::fromLocal8Bit(python.readAllStandardError()));
    return python.readAllStandardOutput().trimmed().toDouble();
}

// One bsdtar -xOf of the metadata per jar, `width` at a time, by xargs.
double timeBsdtar(const QString& listFile, int width)
{
    QProcess xargs;
    xargs.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    xargs.start(QStringLiteral("xargs"),
                {QStringLiteral("-a"), listFile, QStringLiteral("-d"), QStringLiteral("\n"), QStringLiteral("-P"), QString::number(width),
                 QStringLiteral("-I{}"), QStringLiteral("bsdtar"), QStringLiteral("-xOf"), QStringLiteral("{}"), MetadataEntry});
    if (!xargs.waitForFinished(-1) || xargs.exitStatus() != QProcess::NormalExit || xargs.exitCode() != 0)
        BenchSupport::fail(QStringLiteral("xargs bsdtar failed"));
    return timer.nsecsElapsed() / 1e6;
}

bool hasTool(const char* name)
{
    return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty();
}

void compareWithTools(const QDir& mods, int count, int runs, const QString& listFile)
{
    const QStringList jars = jarPaths(mods);
    const int width = QThread::idealThreadCount();
    const bool python = hasTool("python3");
    const bool bsdtar = hasTool("bsdtar") && hasTool("xargs");
    QList<double> ours;
    QList<double> pythonTimes;
    QList<double> bsdtarTimes;
    for (int run = 0; run < runs; ++run) {
        ours.append(timeModel(mods, count));
        if (python)
            pythonTimes.append(timePython(jars));
        if (bsdtar)
            bsdtarTimes.append(timeBsdtar(listFile, width));
    }
    const QString loaded = QStringLiteral("load and parse %1 jars, graph built").arg(count);
    if (python)
        BenchSupport::spreadRow(loaded + QStringLiteral(", vs one python3 zipfile thread (goal 0.35x)"), ours, pythonTimes);
    if (bsdtar)
        BenchSupport::spreadRow(loaded + QStringLiteral(", vs %1 bsdtar -xOf at once (goal 1.0x)").arg(width), ours, bsdtarTimes);
    if (!python && !bsdtar)
        BenchSupport::out() << loaded << ": " << BenchSupport::spread(ours) << " ms (no python3 or bsdtar to compare with)" << Qt::endl;
}

// Milliseconds per jar of folders of growing size: the medians of the runs.
void sweep(const QString& base, int runs)
{
    BenchSupport::out() << "cost per jar (300 entries of 1 KiB), median of " << runs << " runs:" << Qt::endl;
    for (const int count : {100, 500, 2000}) {
        QTemporaryDir dir(QDir(base).filePath(QStringLiteral("sweep-XXXXXX")));
        const QDir mods(dir.path());
        if (!writeFolder(mods, count, SweepEntrySize))
            BenchSupport::fail(QStringLiteral("cannot write the jars"));
        QList<double> perJar;
        for (int run = 0; run < runs; ++run)
            perJar.append(timeModel(mods, count) / count);
        BenchSupport::out() << "    " << count << " jars: " << BenchSupport::spread(perJar, 3) << " ms per jar (min / median / max)"
                            << Qt::endl;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // As the programs do, before any thread starts.
    LocalTimeZone::nameOnce();
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"mods", "Number of mod jars.", "N", "500"});
    parser.addOption({"runs", "Runs of each, by turns.", "N", "5"});
    parser.addOption({"dir", "Folder for the jars (about 1.5 GB).", "FOLDER"});
    parser.addOption({"no-sweep", "Leave out the folders of 100, 500 and 2,000 jars."});
    parser.process(app);
    const int count = parser.value("mods").toInt();
    const int runs = parser.value("runs").toInt();

    QTemporaryDir dir(parser.isSet("dir") ? QDir(parser.value("dir")).filePath("modfolder-XXXXXX") : QString());
    // Else its paths are relative and a gigabyte of jars lands in the working folder.
    if (!dir.isValid())
        BenchSupport::fail(QStringLiteral("cannot create a work folder: %1").arg(dir.errorString()));
    const QDir mods(dir.filePath(QStringLiteral("mods")));
    if (!QDir().mkpath(mods.absolutePath()) || !writeFolder(mods, count, EntrySize))
        BenchSupport::fail(QStringLiteral("cannot write the jars"));
    const QString listFile = dir.filePath(QStringLiteral("jars.txt"));
    QFile list(listFile);
    if (!list.open(QIODevice::WriteOnly) || list.write(jarPaths(mods).join('\n').toUtf8()) < 0)
        BenchSupport::fail(QStringLiteral("cannot write the list of jars"));
    list.close();
    BenchSupport::dropMessages();
    BenchSupport::out() << "TZ=" << qEnvironmentVariable("TZ") << ", " << QThread::idealThreadCount() << " cores" << Qt::endl;

    compareWithTools(mods, count, runs, listFile);
    if (!parser.isSet("no-sweep"))
        sweep(dir.path(), runs);

    ModFolderModel model(mods, nullptr, false, false, QStringLiteral("mods"));
    QEventLoop loop;
    QObject::connect(&model, &ResourceFolderModel::parseFinished, &loop, [&] {
        if (!model.hasPendingParseTasks())
            loop.quit();
    });
    model.startWatching();
    loop.exec();
    // The rebuild runs on every end of a parse batch; the signal is the model's own.
    const double rebuild = BenchSupport::bestOf(runs * 4, [&] { Q_EMIT model.parseFinished(); });
    BenchSupport::header(QStringLiteral("-"));
    BenchSupport::row(QStringLiteral("rebuild the graph of %1 mods, %2 dependencies each").arg(count).arg(DependenciesPerMod), rebuild, 0);
    return 0;
}
