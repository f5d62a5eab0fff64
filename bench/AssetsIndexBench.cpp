// Planning the downloads of an asset index whose objects are all stored, and reading the index.
//   AssetsIndexBench [--objects N] [--runs N]

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "BenchSupport.h"
#include "components/AssetsUtils.h"

namespace {

// Stores count small objects and writes their index; sizes vary like real assets, but stay small.
QString makeStore(int count)
{
    QJsonObject objects;
    for (int i = 0; i < count; i++) {
        const QByteArray data = QByteArray::number(i).repeated(1 + i % 50);
        const QString hash = QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex());
        const QString path = QString("assets/objects/%1/%2").arg(hash.left(2), hash);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
            qFatal("Cannot write %s", qPrintable(path));
        objects.insert(QString("minecraft/sounds/group%1/sound%2.ogg").arg(i % 40).arg(i),
                       QJsonObject{{"hash", hash}, {"size", data.size()}});
    }
    const QString indexPath = "assets/indexes/bench.json";
    QDir().mkpath("assets/indexes");
    QFile index(indexPath);
    if (!index.open(QIODevice::WriteOnly) || index.write(QJsonDocument(QJsonObject{{"objects", objects}}).toJson()) < 0)
        qFatal("Cannot write the index");
    return indexPath;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const auto [count, runs] = BenchSupport::parseRunOptions(app, 10, {"objects", "Number of stored objects.", 4000});

    QTemporaryDir data;
    QDir::setCurrent(data.path());
    const QString indexPath = makeStore(count);

    AssetsIndex index;
    const double load = BenchSupport::bestOf(runs, [&] {
        index = AssetsIndex();
        if (!AssetsUtils::loadAssetsIndexJson("bench", indexPath, index))
            qFatal("The index did not load");
    });
    if (index.objects.size() != count)
        qFatal("The index holds %d objects", int(index.objects.size()));

    // The first run warms the file system's caches; the best of the rest is the warm figure.
    const double plan = BenchSupport::bestOf(runs, [&] {
        if (index.getDownloadJob())
            qFatal("A stored object was planned for download");
    });

    BenchSupport::header("none");
    BenchSupport::row(QString("read index of %1 objects").arg(count), load, 0);
    BenchSupport::row(QString("plan %1 stored objects").arg(count), plan, 0);
    return 0;
}
