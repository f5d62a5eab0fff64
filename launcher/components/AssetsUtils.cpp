/*
 * Reads asset indexes and lays out by-name copies for game versions that look assets up by name. A
 * stored index is found by its id, parsed, and checked entry by entry before its names and hashes
 * serve as paths. The folder lookup and the copying both test the virtual flag before the
 * resources flag, so they agree on the target. Relative paths hang on the working directory, which
 * must be the data directory when these functions run.
 */
#include "components/AssetsUtils.h"

#include "buildconfig/BuildConfig.h"
#include "components/RelativePath.h"
#include "filesystem/Paths.h"
#include "net/Environment.h"
#include "utils/Json.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <expected>
#include <optional>

namespace AssetsUtils {

namespace {

const QString assetsFolder = QStringLiteral("assets");

QString indexPathOf(const QString& id)
{
    return FS::PathCombine(assetsFolder, QStringLiteral("indexes"), id + QStringLiteral(".json"));
}

QString virtualRootOf(const QString& id)
{
    return FS::PathCombine(assetsFolder, QStringLiteral("virtual"), id);
}

bool isSha1Text(const QString& text)
{
    if (text.size() != 40)
        return false;
    for (const QChar c : text) {
        if (!c.isDigit() && !(c >= QLatin1Char('a') && c <= QLatin1Char('f')) && !(c >= QLatin1Char('A') && c <= QLatin1Char('F')))
            return false;
    }
    return true;
}

// An asset name becomes a path below the by-name folder, and its hash one below the object store.
std::expected<AssetObject, QString> readEntry(const QString& name, const QJsonValue& value)
{
    // A backslash separates folders on Windows but is an ordinary character elsewhere; refusing it
    // gives one answer on all platforms.
    if (!RelativePath::staysInside(name) || name.contains(QLatin1Char('\\')))
        return std::unexpected(QStringLiteral("the asset name '%1' leads outside the assets folder").arg(name));
    // A value that is no object turns into an empty one here, so it is refused below for its
    // missing hash.
    const QJsonObject entry = value.toObject();
    AssetObject object;
    object.hash = entry.value(QLatin1String("hash")).toString();
    if (!isSha1Text(object.hash))
        return std::unexpected(QStringLiteral("the asset '%1' has no valid SHA-1 hash ('%2')").arg(name, object.hash));
    // A missing, non-numeric or negative size leaves -1. JSON numbers arrive as doubles, and a
    // fraction is cut: 12.9 becomes 12.
    const QJsonValue size = entry.value(QLatin1String("size"));
    if (size.isDouble() && size.toDouble() >= 0)
        object.size = qint64(size.toDouble());
    return object;
}

// The stored index of id, or nothing after a critical log line that ends with the consequence.
std::optional<AssetsIndex> readStoredIndex(const QString& id, const char* consequence)
{
    // The id must pass before indexPathOf builds a path from it.
    if (!isValidIndexId(id)) {
        qCritical() << "Invalid assets index id" << id << consequence;
        return std::nullopt;
    }
    const QString indexPath = indexPathOf(id);
    if (!QFile::exists(indexPath)) {
        qCritical() << "No assets index file" << indexPath << consequence;
        return std::nullopt;
    }
    AssetsIndex index;
    if (!loadAssetsIndexJson(id, indexPath, index)) {
        qCritical() << "Failed to load asset index file" << indexPath << consequence;
        return std::nullopt;
    }
    return index;
}

// Writes the by-name copies into one folder. A copy never goes where a link below the folder points
// elsewhere, and an existing file is never replaced.
class Reconstruction {
public:
    explicit Reconstruction(const QString& target) : m_target(target) {}

    // False when a copy failed.
    bool copy(const QString& stored, const QString& targetPath)
    {
        const QString folder = QFileInfo(targetPath).path();
        qDebug() << folder;
        // The order matters: the folder is checked and created first, and a refused folder stops
        // the copy. QFile::copy itself fails on an existing target rather than overwriting it.
        const bool copied = prepareFolder(folder) && QFile::copy(stored, targetPath);
        qDebug() << " Copying" << stored << "to" << targetPath << int(copied);
        return copied;
    }

private:
    // Makes sure that folder exists and really lies in the target once links are followed.
    // Accepted folders are remembered, so many files in one folder cost one check; a refused
    // folder is checked again for its next file.
    bool prepareFolder(const QString& folder)
    {
        if (m_prepared.contains(folder))
            return true;
        // The target is created at the first copy, so a run with nothing to copy creates no
        // folder. It must exist before its canonical path is asked for, because Qt gives an empty
        // one for a missing path.
        if (m_canonicalTarget.isEmpty()) {
            if (!FS::ensureFolderPathExists(m_target))
                return false;
            m_canonicalTarget = QFileInfo(m_target).canonicalFilePath();
        }
        // The part that already exists is resolved before anything is created. With target
        // "/d/res" and folder "/d/res/a/b", where "/d/res/a" is a link to "/x" and "b" is missing
        // there, this gives "/x", and the folder is refused.
        const QString existing = QFileInfo(FS::nearestExistentAncestor(folder)).canonicalFilePath();
        // The added slash keeps a sibling out: "/d/resources" starts with "/d/res" but not with
        // "/d/res/".
        if (existing != m_canonicalTarget && !existing.startsWith(m_canonicalTarget + QLatin1Char('/'))) {
            qWarning() << "Not copying assets into" << folder << "because it leads outside" << m_target;
            return false;
        }
        if (!FS::ensureFolderPathExists(folder))
            return false;
        m_prepared.insert(folder);
        return true;
    }

    QString m_target;
    QString m_canonicalTarget;
    QSet<QString> m_prepared;
};

}  // namespace

QString resourceBaseUrl()
{
    return Net::serviceAddress(QStringLiteral("ResourceURLOverride"), BuildConfig.resourceBaseUrl);
}

bool isValidIndexId(const QString& id)
{
    // The id also serves as a bare folder name in virtualRootOf, where "." or ".." would lead to
    // another folder. Dots inside a name are fine, as in "1.12".
    return !id.isEmpty() && id != QLatin1String(".") && id != QLatin1String("..") && !id.contains(QLatin1Char('/')) &&
           !id.contains(QLatin1Char('\\'));
}

bool loadAssetsIndexJson(const QString& id, const QString& path, AssetsIndex& index)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCritical() << "Failed to read assets index file" << path << "error:" << file.errorString();
        return false;
    }
    index.id = id;
    const QByteArray data = file.readAll();
    file.close();

    const auto root = Json::requireObject(data, QStringLiteral("assets index file"));
    if (!root) {
        qCritical().noquote() << "Failed to parse assets index file:" << root.error();
        return false;
    }
    // Every entry is checked before the record changes, so a refused index leaves no part behind.
    QMap<QString, AssetObject> objects;
    // An index without "objects" gives an empty list and still counts as read.
    const QJsonObject entries = root->value(QLatin1String("objects")).toObject();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        auto object = readEntry(it.key(), it.value());
        if (!object) {
            qCritical().noquote() << "Failed to parse assets index file:" << path + QLatin1Char(':') << object.error();
            return false;
        }
        objects.insert(it.key(), *object);
    }

    // A flag is touched only when the file has it, so a record that was filled before keeps its
    // earlier value.
    if (root->contains(QLatin1String("virtual")))
        index.isVirtual = root->value(QLatin1String("virtual")).toBool();
    if (root->contains(QLatin1String("map_to_resources")))
        index.mapToResources = root->value(QLatin1String("map_to_resources")).toBool();
    // A record that already holds objects is merged with the new ones; for a name in both, the
    // entry read last wins.
    if (index.objects.isEmpty())
        index.objects = std::move(objects);
    else
        index.objects.insert(objects);
    return true;
}

QDir getAssetsDir(const QString& id, const QString& resources)
{
    const auto index = readStoredIndex(id, "; can't determine assets path!");
    // An invalid id must not become part of a path, so the common parent "assets/virtual" is given
    // instead.
    if (!index)
        return QDir(isValidIndexId(id) ? virtualRootOf(id) : FS::PathCombine(assetsFolder, QStringLiteral("virtual")));
    // With both flags set, virtual wins. An index with neither flag also gets its virtual folder,
    // although nothing is copied there.
    if (!index->isVirtual && index->mapToResources)
        return QDir(resources);
    return QDir(virtualRootOf(id));
}

bool reconstructAssets(const QString& id, const QString& resources)
{
    const auto index = readStoredIndex(id, "; can't reconstruct assets!");
    if (!index)
        return false;
    const QString objectsFolder = FS::PathCombine(assetsFolder, QStringLiteral("objects"));
    const QString virtualRoot = virtualRootOf(id);
    qDebug() << "reconstructAssets" << assetsFolder << FS::PathCombine(assetsFolder, QStringLiteral("indexes")) << objectsFolder
             << FS::PathCombine(assetsFolder, QStringLiteral("virtual")) << virtualRoot;

    QString target;
    bool reportLeftovers = false;
    if (index->isVirtual) {
        target = virtualRoot;
        reportLeftovers = true;
        qDebug() << "Reconstructing virtual assets folder at" << target;
    } else if (index->mapToResources) {
        target = resources;
        qDebug() << "Reconstructing resources folder at" << target;
    } else {
        return true;
    }
    // An empty folder would put the copies into the data directory itself.
    if (target.isEmpty()) {
        qCritical() << "No resources folder given; can't reconstruct assets!";
        return false;
    }

    // Present files and asset names are compared relative to the target folder, both cleaned.
    QSet<QString> present;
    // Leftovers are looked for only in the virtual folder, which belongs to this one index; the
    // resources folder comes from the caller.
    if (reportLeftovers) {
        const QStringList files = RelativePath::regularFilesBelow(target);
        present = QSet<QString>(files.cbegin(), files.cend());
    }
    Reconstruction reconstruction(target);
    bool allCopied = true;
    for (auto it = index->objects.cbegin(); it != index->objects.cend(); ++it) {
        const QString stored = it.value().getLocalPath();
        // An object missing from the store is skipped and does not make the result false. Its name
        // stays in the present set, so an old copy of it is logged as a leftover.
        if (!QFile::exists(stored))
            continue;
        // Cleaning turns "a//b/./c" into "a/b/c", the form in which present files are listed.
        const QString name = QDir::cleanPath(it.key());
        present.remove(name);
        const QString targetPath = FS::PathCombine(target, name);
        // The copy stands left of "&&" so that it still runs after an earlier failure; one bad
        // file does not stop the rest.
        if (!QFile::exists(targetPath))
            allCopied = reconstruction.copy(stored, targetPath) && allCopied;
    }

    if (reportLeftovers) {
        QStringList leftovers(present.cbegin(), present.cend());
        // A set has no fixed order; sorting makes the log comparable between runs. The leftovers
        // are only logged, not deleted.
        leftovers.sort();
        const QDir root(target);
        for (const QString& leftover : leftovers)
            qDebug() << "Would remove" << root.absoluteFilePath(leftover);
    }
    return allCopied;
}

}  // namespace AssetsUtils
