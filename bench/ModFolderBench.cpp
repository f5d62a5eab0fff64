// A mods folder of 500 jars (2 MB each, 300 deflated entries written with data descriptors, the metadata
// entry last): from startWatching() to the last parse and the dependency graph built, beside bsdtar -tf
// listing the same jars; and the graph rebuild alone for 500 mods with 5 dependencies each.
//   ModFolderBench [--mods N] [--runs N] [--dir FOLDER]

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtConcurrent>

#include <ctime>

#include "BenchSupport.h"
#include "archive/ArchiveWriter.h"
#include "resources/ModFolderModel.h"

namespace {

constexpr int EntriesPerJar = 300;
constexpr int DependenciesPerMod = 5;
// About 2 MB once deflated.
constexpr qsizetype EntrySize = 20 * 1024;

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
    return jar.addFile(QStringLiteral("fabric.mod.json"), fabricModJson(index, count)) && jar.close();
}

bool writeFolder(const QDir& mods, int count)
{
    QList<QByteArray> classes;
    for (int entry = 0; entry < EntriesPerJar; ++entry)
        classes.append(BenchSupport::sampleData(EntrySize, entry));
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
    const QList<Mod*> mods0 = model.allMods();
    if (mods0.size() != count || mods0.first()->requiresCount() != DependenciesPerMod)
        BenchSupport::fail(QStringLiteral("the folder did not load with its graph"));
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"mods", "Number of mod jars.", "N", "500"});
    parser.addOption({"runs", "Best of N runs, by turns.", "N", "5"});
    parser.addOption({"dir", "Folder for the jars (about 1 GB).", "FOLDER"});
    parser.process(app);
    const int count = parser.value("mods").toInt();
    const int runs = parser.value("runs").toInt();

    QTemporaryDir dir(parser.isSet("dir") ? QDir(parser.value("dir")).filePath("modfolder-XXXXXX") : QString());
    const QDir mods(dir.filePath(QStringLiteral("mods")));
    if (!QDir().mkpath(mods.absolutePath()) || !writeFolder(mods, count))
        BenchSupport::fail(QStringLiteral("cannot write the jars"));
    BenchSupport::dropMessages();
    const QStringList jars = mods.entryList({QStringLiteral("*.jar")}, QDir::Files);

    const auto loadBesideBsdtar = [&] {
        return BenchSupport::bestOfSideBySide(
            runs, [&] { loadModel(mods, count); },
            [&] {
                for (const QString& jar : jars)
                    BenchSupport::runTool(QStringLiteral("bsdtar"), {"-tf", mods.filePath(jar)});
            },
            [] { QThreadPool::globalInstance()->waitForDone(); });
    };
    const auto [ours, bsdtar] = loadBesideBsdtar();
    BenchSupport::header(QStringLiteral("bsdtar -tf"));
    BenchSupport::row(QStringLiteral("load and parse %1 jars, graph built").arg(count), ours, bsdtar);
    // libarchive turns every entry's DOS time with mktime(), and without TZ the C library looks at
    // /etc/localtime again on each call; with TZ naming the same zone it does not.
    if (qEnvironmentVariableIsEmpty("TZ")) {
        qputenv("TZ", ":/etc/localtime");
        tzset();
        const auto [oursWithTz, bsdtarWithTz] = loadBesideBsdtar();
        BenchSupport::row(QStringLiteral("the same with TZ=:/etc/localtime"), oursWithTz, bsdtarWithTz);
    }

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
    BenchSupport::row(QStringLiteral("rebuild the graph of %1 mods, %2 dependencies each").arg(count).arg(DependenciesPerMod), rebuild, 0);
    return 0;
}
