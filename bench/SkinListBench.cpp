// A skin library of 300 skins: a full load against the update after one rename or one install. The update
// decodes only the files that changed and reads no index it wrote itself; it must take well under a tenth
// of the full load.
//   SkinListBench [--skins N] [--runs N]

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <memory>

#include "BenchSupport.h"
#include "accounts/SkinList.h"

namespace {

// Every skin of its own colours, as real skins differ.
QImage skinImage(int seed)
{
    QImage image(64, 64, QImage::Format_ARGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            image.setPixel(x, y, qRgba((x * 7 + seed) & 0xFF, (y * 5 + seed * 3) & 0xFF, (x ^ y ^ seed) & 0xFF, (x + y) % 3 ? 255 : 0));
    return image;
}

bool update(SkinList& list)
{
    bool result = false;
    return QMetaObject::invokeMethod(&list, "update", Q_RETURN_ARG(bool, result)) && result;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const auto [count, runs] = BenchSupport::parseRunOptions(app, 7, {"skins", "Number of skins in the library.", 300});

    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("skins"));
    if (!QDir().mkpath(folder))
        return 1;
    for (int i = 0; i < count; ++i) {
        if (!skinImage(i).save(QDir(folder).filePath(QStringLiteral("skin%1.png").arg(i))))
            return 1;
    }
    const QString newSkin = dir.filePath(QStringLiteral("new.png"));
    if (!skinImage(count).save(newSkin))
        return 1;
    BenchSupport::dropMessages();
    const auto account = MinecraftAccount::createOffline(QStringLiteral("Steve"));

    std::unique_ptr<SkinList> list;
    auto load = [&] { list = std::make_unique<SkinList>(nullptr, folder, account); };
    load();  // writes the index and warms the disk cache
    if (list->rowCount() != count)
        BenchSupport::fail(QStringLiteral("%1 skins listed instead of %2").arg(list->rowCount()).arg(count));

    // What the watcher's update finds after one change: a renamed file (its index entry is written with the
    // rename), or a new file that it decodes and writes into the index.
    int renames = 0;
    auto rename = [&] {
        const QModelIndex first = list->index(0);
        list->setData(first, first.data().toString() + QStringLiteral("r%1").arg(renames++), Qt::EditRole);
    };
    int installs = 0;
    auto install = [&] { list->installSkin(newSkin, QStringLiteral("new%1.png").arg(installs++)); };
    auto updateOnce = [&] { update(*list); };

    const double full = BenchSupport::bestOf(runs, load, [&] { list.reset(); });
    load();
    const double afterRename = BenchSupport::bestOf(runs, updateOnce, rename);
    const double afterInstall = BenchSupport::bestOf(runs, updateOnce, install);
    if (list->rowCount() != count + runs)
        BenchSupport::fail(QStringLiteral("%1 skins listed after the installs").arg(list->rowCount()));

    BenchSupport::header(QStringLiteral("full load"));
    BenchSupport::row(QStringLiteral("load %1 skins").arg(count), full, 0);
    BenchSupport::row(QStringLiteral("update after a rename"), afterRename, full);
    BenchSupport::row(QStringLiteral("update after an install"), afterInstall, full);
    return 0;
}
