/*
 * Installs a Java runtime that a JSON manifest describes file by file. The first stage downloads
 * the manifest into memory; the second creates its folders and links, then downloads its files
 * into the final folder. Paths from the manifest are checked twice: destinationOf judges the text
 * of the key, and liesInside judges the real folder on disk, with links followed. Both rely on the
 * root paths that downloadJava sets before it reads the manifest. Entries that fail a check are
 * logged and skipped, and the installation goes on.
 */
#include "java/ManifestDownloadTask.h"

#include "filesystem/Paths.h"
#include "net/ChecksumValidator.h"
#include "utils/Json.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Java {

namespace {

// Both paths must be canonical or cleaned. The added slash keeps a sibling out: "/data/jre-old"
// starts with "/data/jre" but does not lie within it.
bool isWithin(const QString& canonicalRoot, const QString& canonicalPath)
{
    return canonicalPath == canonicalRoot || canonicalPath.startsWith(canonicalRoot + QLatin1Char('/'));
}

// Adds the execute bits to the permissions the file already has, so the read and write bits stay
// as they were.
void makeExecutable(const QString& path)
{
    QFile::setPermissions(
        path, QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup | QFileDevice::ExeOther);
}

}  // namespace

ManifestDownloadTask::ManifestDownloadTask(QUrl url, QString finalPath, QString checksumType, QString checksumHash)
    : RuntimeDownloadTask(std::move(url), std::move(finalPath), std::move(checksumType), std::move(checksumHash))
{
}

void ManifestDownloadTask::executeTask()
{
    setStatus(tr("Downloading Java"));
    auto job = makeShared<NetJob>(QStringLiteral("JRE::DownloadJava"));
    auto [request, body] = Net::Request::makeByteArray(m_url);
    // The checksum given to the task covers the manifest itself; the files carry their own in the
    // manifest.
    addChecksum(*request);
    job->addNetAction(request);
    // The callback holds body as well, so the downloaded bytes can still be read when the stage
    // has ended.
    runStage(job, [this, body] {
        auto manifest = Json::requireDocument(*body, QStringLiteral("Java manifest"));
        if (!manifest) {
            qWarning() << "Error while parsing JSON response:" << manifest.error();
            qWarning() << *body;
            emitFailed(manifest.error());
            return;
        }
        downloadJava(*manifest);
    });
}

void ManifestDownloadTask::downloadJava(const QJsonDocument& manifest)
{
    // The folder must exist before its canonical path is taken: that path is empty for a missing
    // folder, and isWithin would then accept any path that starts with a slash.
    if (!FS::ensureFolderPathExists(m_finalPath)) {
        emitFailed(tr("Could not create the folder %1").arg(m_finalPath));
        return;
    }
    m_canonicalRoot = QFileInfo(m_finalPath).canonicalFilePath();
    m_cleanRoot = QDir::cleanPath(m_finalPath);
    m_preparedFolders.clear();
    // Reading also creates the folders and links; only the files are returned for download.
    const QList<File> files = readManifest(manifest.object().value("files").toObject());

    // Files come after every folder and link, so the check of each file's folder sees what the links made.
    auto job = makeShared<NetJob>(QStringLiteral("JRE::FileDownload"));
    for (const File& file : files) {
        // Also false when the folder could not be created. The file is then left out and the
        // others are still downloaded.
        if (!prepareFolderOf(file.path)) {
            logWarning(tr("The Java manifest names a file outside the runtime folder: %1").arg(file.path));
            continue;
        }
        auto request = Net::Request::makeFile(file.url, file.path);
        if (!file.sha1.isEmpty())
            request->addValidator(new Net::ChecksumValidator(QCryptographicHash::Sha1, file.sha1));
        // Permissions can be set only once the file exists, hence after the download. The path is
        // captured by value because the list of files is gone by then.
        if (file.isExec)
            connect(request.get(), &Task::succeeded, this, [path = file.path] { makeExecutable(path); });
        job->addNetAction(request);
    }
    runStage(job, [this] { emitSucceeded(); });
}

QList<ManifestDownloadTask::File> ManifestDownloadTask::readManifest(const QJsonObject& files)
{
    QList<File> downloads;
    // Sorted by key, so a folder comes before what lies in it.
    for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
        const QJsonObject entry = it.value().toObject();
        const QString type = entry.value("type").toString();
        // Entries of another type are passed over without a warning, before their path is looked
        // at.
        if (type != QLatin1String("directory") && type != QLatin1String("link") && type != QLatin1String("file"))
            continue;
        const QString destination = destinationOf(it.key());
        if (destination.isEmpty())
            continue;
        if (type == QLatin1String("directory")) {
            // Checked against the disk as it is now, including links made for earlier keys,
            // because a folder's path may lead through one of them.
            if (liesInside(destination))
                FS::ensureFolderPathExists(destination);
            else
                logWarning(tr("The Java manifest names a folder outside the runtime folder: %1").arg(destination));
        } else if (type == QLatin1String("link")) {
            makeLink(destination, entry.value("target").toString());
        } else {
            const QJsonObject raw = entry.value("downloads").toObject().value("raw").toObject();
            const QUrl url(raw.value("url").toString());
            // A file entry without a usable raw download is skipped silently.
            if (url.isEmpty() || !url.isValid())
                continue;
            downloads.append({destination, url, raw.value("sha1").toString(), entry.value("executable").toBool(false)});
        }
    }
    return downloads;
}

QString ManifestDownloadTask::destinationOf(const QString& key)
{
    const auto destination = FS::getSafePathInRoot(m_finalPath, key);
    // The root itself is refused too, since an entry must lie below it.
    if (!destination || *destination == m_cleanRoot) {
        logWarning(tr("The Java manifest names a path outside the runtime folder: %1").arg(key));
        return QString();
    }
    return *destination;
}

// Only a relative target that stays inside the runtime folder, seen from the link's real folder.
void ManifestDownloadTask::makeLink(const QString& destination, const QString& target)
{
    if (target.isEmpty())
        return;
    // This has to run before the next line, because the canonical path of a folder that does not
    // exist yet is empty.
    const bool folderInside = prepareFolderOf(destination);
    const QString folder = QFileInfo(QFileInfo(destination).path()).canonicalFilePath();
    // With the root "/data/jre" and a link in "/data/jre/bin", the target "../lib/x" becomes
    // "/data/jre/lib/x" and is accepted, while "../../x" becomes "/data/x" and is refused. The
    // target need not exist yet, so its path is cleaned as text.
    if (QDir::isAbsolutePath(target) || !folderInside || !isWithin(m_canonicalRoot, QDir::cleanPath(folder + QLatin1Char('/') + target))) {
        logWarning(tr("The Java manifest links %1 to %2, outside the runtime folder").arg(destination, target));
        return;
    }
    // One that exists already, from an earlier install, stays.
    QFile::link(target, destination);
}

// Checks and creates the folder that will hold path, and remembers it, so that many files in one
// folder cost one check. Only successes are remembered; a folder that failed is tried again for
// the next entry.
bool ManifestDownloadTask::prepareFolderOf(const QString& path)
{
    const QString folder = QFileInfo(path).path();
    if (m_preparedFolders.contains(folder))
        return true;
    // The folders that mkpath adds lie below the nearest one that exists.
    if (!liesInside(folder) || !FS::ensureFolderPathExists(folder))
        return false;
    m_preparedFolders.insert(folder);
    return true;
}

// path may not exist yet, so its nearest existing ancestor is judged instead. If "/data/jre/lib"
// is a link to "/usr/lib" and holds no "x", then "/data/jre/lib/x/y" is judged by "/usr/lib" and
// lies outside.
bool ManifestDownloadTask::liesInside(const QString& path) const
{
    const QString existing = FS::nearestExistentAncestor(path);
    return !existing.isEmpty() && isWithin(m_canonicalRoot, QFileInfo(existing).canonicalFilePath());
}

// The task ends as aborted whatever the stage answers; the answer is only passed on to the caller,
// and is true when there is no stage.
bool ManifestDownloadTask::abort()
{
    const bool answer = m_stage ? m_stage->abort() : true;
    emitAborted();
    return answer;
}

}  // namespace Java
