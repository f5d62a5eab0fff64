/*
 * Builds an instance from a Modrinth pack extracted into the staging folder, or updates an earlier
 * import with it. parseManifest() turns the index into the download list m_files; for an update,
 * scheduleOldFiles() takes out what the old version already has and marks the rest of the old
 * files for removal. createInstance() then checks the paths, moves the overrides into the game
 * folder, asks about files from elsewhere and starts the downloads. Their success leads to
 * ensureMetaLoop() and from there to finishInstall(), where old files are removed. m_currentTask
 * holds the running download job or metadata task for abort().
 */
#include "modpacks/ModrinthCreationTask.h"

#include "components/Override.h"
#include "components/PackProfile.h"
#include "filesystem/FileOps.h"
#include "filesystem/JsonFile.h"
#include "filesystem/Paths.h"
#include "instances/InstanceEnvironment.h"
#include "instances/InstanceList.h"
#include "instances/MinecraftInstance.h"
#include "modpacks/DownloadHosts.h"
#include "modpacks/ExtractedPack.h"
#include "modpacks/PackQuestions.h"
#include "net/ApiRequest.h"
#include "net/ChecksumValidator.h"
#include "platforms/ModrinthLoaders.h"
#include "resources/EnsureMetadataTask.h"
#include "resources/Mod.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QPointer>

namespace {

const QString indexName = QStringLiteral("modrinth.index.json");
// Marks an optional file that was not chosen. withOptional() appends it to exactly the files it
// leaves with "required" false, and checkPaths() relies on that when it cuts the suffix off again.
const QString disabledSuffix = QStringLiteral(".disabled");

// Only web addresses are fetched; anything else in "downloads" counts as malformed.
bool isDownloadAddress(const QUrl& url)
{
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) && !url.host().isEmpty();
}

using File = ModrinthCreationTask::File;

// Sets "dropped" and stops reading when the client does not support the file, so a malformed hash
// or address in such an entry does not fail the pack.
std::expected<File, QString> readFile(const QJsonObject& entry, bool& dropped)
{
    File file;
    const auto path = Json::requireIsType<QString>(entry, QStringLiteral("path"));
    if (!path)
        return std::unexpected(path.error());
    // One kind of separator lets the later test for "mods/" and the path checks work on packs
    // written with backslashes.
    file.path = QString(*path).replace(QLatin1Char('\\'), QLatin1Char('/'));

    const QJsonObject env = entry.value(QLatin1String("env")).toObject();
    if (!env.isEmpty()) {
        // An "env" without "client" counts as unsupported and drops the file; an entry with no
        // "env", or an empty one, is kept.
        const QString client = env.value(QLatin1String("client")).toString(QStringLiteral("unsupported"));
        if (client == QLatin1String("unsupported")) {
            dropped = true;
            return file;
        }
        if (client == QLatin1String("optional"))
            file.required = false;
    }

    const auto hashes = Json::requireIsType<QJsonObject>(entry, QStringLiteral("hashes"));
    if (!hashes)
        return std::unexpected(hashes.error());
    const auto sha512 = Json::requireIsType<QString>(*hashes, QStringLiteral("sha512"));
    if (!sha512)
        return std::unexpected(sha512.error());
    file.hash = QByteArray::fromHex(sha512->toLatin1());
    file.size = qint64(entry.value(QLatin1String("fileSize")).toDouble());

    const QJsonArray downloads = entry.value(QLatin1String("downloads")).toArray();
    // A malformed address is skipped as long as another can still serve: [bad, good] and [good,
    // bad] both keep the good one, [bad, bad] is an error. An empty list passes here and is
    // refused by addDownload().
    const QString last = downloads.isEmpty() ? QString() : downloads.last().toString();
    for (const QJsonValue& download : downloads) {
        const QString text = download.toString();
        const QUrl url(text, QUrl::TolerantMode);
        if (isDownloadAddress(url)) {
            file.downloads.enqueue(url);
            continue;
        }
        qDebug() << QStringLiteral("Download URL (%1) for %2 is not a correctly formatted URL").arg(text, file.path);
        if (text == last && file.downloads.isEmpty())
            return std::unexpected(ModrinthCreationTask::tr("Download URL for %1 is not a correctly formatted URL").arg(file.path));
    }
    return file;
}

std::expected<void, QString> readDependencies(const QJsonObject& dependencies, ModrinthCreationTask::Index& index)
{
    for (auto it = dependencies.constBegin(); it != dependencies.constEnd(); ++it) {
        if (it.key() == QLatin1String("minecraft")) {
            const auto version = Json::requireIsType<QString>(it.value(), QStringLiteral("Minecraft version"));
            if (!version)
                return std::unexpected(version.error());
            index.minecraftVersion = *version;
            continue;
        }
        QString name = it.key();
        // "fabric-loader" becomes "fabric", while a name without the ending, such as "forge",
        // stays as it is; 7 is the length of "-loader".
        if (name.endsWith(QLatin1String("-loader")))
            name.chop(7);
        // An unknown dependency fails the whole index, rather than giving an instance that lacks
        // something the pack needs.
        const auto loader = Modrinth::loaderFromName(name);
        if (!loader)
            return std::unexpected(ModrinthCreationTask::tr("Dependency '%1' is not recognized").arg(it.key()));
        const auto version = Json::requireIsType<QString>(it.value(), loader->displayName() + QStringLiteral(" version"));
        if (!version)
            return std::unexpected(version.error());
        index.loaders.append({*loader, *version});
    }
    return {};
}

// A merge of the folder into the game folder that creates nothing through a link there.
std::expected<void, QString> mergesWithoutLinks(const QString& folder, const QString& gameRoot)
{
    // Entries are checked by their path relative to the folder, which is where they will land:
    // "config/a.txt" in it is judged as "config/a.txt" below the game folder. Hidden and system
    // entries are listed too, or they would be merged unchecked. Linked folders are listed but not
    // entered.
    const QDir from(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        if (auto checked = ExtractedPack::checkNoLinkOnTheWay(gameRoot, from.relativeFilePath(it.next())); !checked)
            return checked;
    }
    return {};
}

}  // namespace

ModrinthCreationTask::ModrinthCreationTask(const QString& stagingPath,
                                           bool trustedSource,
                                           SettingsObject* globalSettings,
                                           QWidget* parent,
                                           QString packId,
                                           QString packVersionId,
                                           QString originalInstanceId)
    : InstanceTask(true),
      m_parent(parent),
      m_trustedSource(trustedSource),
      m_managedPackId(std::move(packId)),
      m_managedPackVersionId(std::move(packVersionId))
{
    setStagingPath(stagingPath);
    setGlobalSettings(globalSettings);
    setOverride(false, originalInstanceId);
}

ModrinthCreationTask::~ModrinthCreationTask() = default;

// Depends on m_gameFolderName, which prepareUpdate() sets from the old instance, so it must not be
// used for an update before that.
QString ModrinthCreationTask::gameRoot() const
{
    return FS::PathCombine(stagingPath(), m_gameFolderName);
}

bool ModrinthCreationTask::abort()
{
    if (!canAbort())
        return false;
    if (m_currentTask)
        m_currentTask->abort();
    return InstanceTask::abort();
}

// ---- The pack index ----

std::expected<ModrinthCreationTask::Index, QString> ModrinthCreationTask::readIndex(const QString& indexPath, bool readPackInfo)
{
    const auto root = Json::requireObject(indexPath, indexName);
    if (!root)
        return std::unexpected(root.error());
    const auto format = Json::requireIsType<int>(*root, QStringLiteral("formatVersion"), indexName);
    if (!format)
        return std::unexpected(format.error());
    if (*format != 1)
        return std::unexpected(QStringLiteral("Unknown format version: %1").arg(*format));
    const auto game = Json::requireIsType<QString>(*root, QStringLiteral("game"), indexName);
    if (!game)
        return std::unexpected(game.error());
    if (*game != QLatin1String("minecraft"))
        return std::unexpected(QStringLiteral("Unknown game: ") + *game);

    Index index;
    // The index of the old version is read without this: an update needs just its file list, and a
    // loader name no longer recognised there must not block it.
    if (readPackInfo) {
        index.versionId = root->value(QLatin1String("versionId")).toString();
        index.name = root->value(QLatin1String("name")).toString();
    }
    const auto entries = Json::requireIsArrayOf<QJsonObject>(*root, QStringLiteral("files"), indexName);
    if (!entries)
        return std::unexpected(entries.error());
    for (const QJsonObject& entry : *entries) {
        bool dropped = false;
        auto file = readFile(entry, dropped);
        if (!file)
            return std::unexpected(file.error());
        // Such files appear in neither list, so they are not downloaded, offered as optional or,
        // from an old index, scheduled for removal.
        if (dropped)
            continue;
        (file->required ? index.files : index.optional).append(std::move(*file));
    }
    if (readPackInfo) {
        const auto dependencies = Json::requireIsType<QJsonObject>(*root, QStringLiteral("dependencies"), indexName);
        if (!dependencies)
            return std::unexpected(dependencies.error());
        if (auto read = readDependencies(*dependencies, index); !read)
            return std::unexpected(read.error());
    }
    return index;
}

// Unchosen files stay in the list, but under a name that keeps them switched off. With
// "mods/a.jar" and "mods/b.jar" optional and the first chosen, the result is "mods/a.jar" as
// required and "mods/b.jar.disabled", still not required. The paths compared are those of the
// index, before any suffix.
QList<ModrinthCreationTask::File> ModrinthCreationTask::withOptional(const Index& index, const QStringList& chosen)
{
    QList<File> files;
    for (File file : index.optional) {
        if (chosen.contains(file.path))
            file.required = true;
        else
            file.path += disabledSuffix;
        files.append(std::move(file));
    }
    return files;
}

// False means the task has already been failed or aborted here, so callers just return. The files
// are appended to the list passed in, required ones first, while the pack's name, versions and
// loaders go into the members.
bool ModrinthCreationTask::parseManifest(const QString& indexPath, std::vector<File>& files, bool readPackInfo, bool askOptional)
{
    const auto index = readIndex(indexPath, readPackInfo);
    if (!index) {
        emitFailed(tr("Could not understand pack index:\n") + index.error());
        return false;
    }
    if (readPackInfo) {
        if (m_managedPackVersionId.isEmpty())
            m_managedPackVersionId = index->versionId;
        m_managedPackName = index->name;
        m_minecraftVersion = index->minecraftVersion;
        m_loaders = index->loaders;
    }
    // Stays empty when no question is asked, in which case the optional files all take the
    // ".disabled" name.
    QStringList chosen;
    if (askOptional && !index->optional.isEmpty()) {
        QStringList paths;
        for (const File& file : index->optional)
            paths.append(file.path);
        InstanceEnvironment* environment = InstanceEnvironment::current();
        // No answer, because the question was dismissed or there is nobody to ask, aborts the
        // import; an empty answer is a valid choice of none.
        const auto answer = environment ? environment->chooseOptionalMods(m_parent, paths) : std::nullopt;
        if (!answer) {
            emitAborted();
            return false;
        }
        chosen = *answer;
    }
    files.insert(files.end(), index->files.cbegin(), index->files.cend());
    const QList<File> optional = withOptional(*index, chosen);
    files.insert(files.end(), optional.cbegin(), optional.cend());
    // One line for the whole index: each file's address is logged at debug level when it is fetched.
    qInfo().noquote() << QStringLiteral("Read %1: %2 files, %3 of them optional")
                             .arg(indexPath)
                             .arg(index->files.size() + optional.size())
                             .arg(optional.size());
    return true;
}

// ---- The start: an update of an earlier import, or a new instance ----

void ModrinthCreationTask::executeTask()
{
    BaseInstance* found = findEarlierImport();
    if (!found) {
        createInstance();
        return;
    }
    prepareUpdate(found);
}

void ModrinthCreationTask::prepareUpdate(BaseInstance* found)
{
    if (!parseManifest(FS::PathCombine(stagingPath(), indexName), m_files, true, false))
        return;
    // The new files must land in a folder of the same name as the old game folder, for instance
    // ".minecraft". It is set before the question, whose callback may go to createInstance() and
    // so to gameRoot().
    m_gameFolderName = QFileInfo(found->gameRoot()).fileName();
    if (!goesOnToUpdate(m_parent, found, [this] { createInstance(); }))
        return;

    const QString oldIndex = QDir(found->instanceRoot()).absoluteFilePath(QStringLiteral("mrpack/") + indexName);
    if (!QFileInfo(oldIndex).isFile()) {
        // Without the old index nothing tells which files came from the old pack. If the user goes
        // on, none are scheduled for removal here.
        if (!PackQuestions::continuesWithoutOldIndex(m_parent)) {
            emitAborted();
            return;
        }
        overrideInstance(found);
        return;
    }
    std::vector<File> oldFiles;
    // Read without the pack information, which would overwrite the new version, name and loaders
    // in the members.
    if (!parseManifest(oldIndex, oldFiles, false, false))
        return;
    scheduleOldFiles(found, std::move(oldFiles));
    overrideInstance(found);
}

void ModrinthCreationTask::scheduleOldFiles(BaseInstance* found, std::vector<File> oldFiles)
{
    // A file whose content both versions hold is neither downloaded nor removed, wherever it lies.
    for (auto file = m_files.begin(); file != m_files.end();) {
        // With A and B in the new version and A and C in the old, A leaves both lists, B stays to
        // be downloaded and C is scheduled for removal. One old entry is spent per match, so files
        // of equal content pair off one by one.
        const auto old = std::find_if(oldFiles.begin(), oldFiles.end(), [&](const File& o) { return o.hash == file->hash; });
        if (old == oldFiles.end()) {
            ++file;
            continue;
        }
        qDebug() << "Removed file at" << file->path << "from list of downloads";
        file = m_files.erase(file);
        oldFiles.erase(old);
    }
    // Files and override lists are scheduled against the old game folder; the deletion waits for
    // removeOldFiles() in finishInstall(), after the downloads, so that a failed download does not
    // cost the user the old files.
    const QDir oldGame(found->gameRoot());
    for (const File& file : oldFiles)
        scheduleToDelete(m_parent, oldGame, file.path, true);
    const QString oldPackFolder = QDir(found->instanceRoot()).absoluteFilePath(QStringLiteral("mrpack"));
    for (const QString& list : {QStringLiteral("overrides"), QStringLiteral("client-overrides")}) {
        for (const QString& path : Override::readOverrides(list, oldPackFolder))
            scheduleToDelete(m_parent, oldGame, path, false);
    }
}

void ModrinthCreationTask::overrideInstance(BaseInstance* found)
{
    // Comes first, because makeRequest() and finishInstall() ask updatedInstance() whether this is
    // an update.
    updateInPlace(found);
    createInstance();
}

// ---- Creating the instance ----

std::expected<void, QString> ModrinthCreationTask::checkPaths() const
{
    for (const File& file : m_files) {
        // The name is judged as the index gave it: with the suffix, a last part ".." would read as
        // the ordinary name "...disabled".
        const QString path = file.required ? file.path : file.path.chopped(disabledSuffix.size());
        if (!FS::getSafePathBelowRoot(gameRoot(), path))
            return std::unexpected(
                tr("One of the files has a path that leads to an arbitrary location (%1). This is a security risk and isn't allowed.")
                    .arg(file.path));
    }
    return {};
}

std::expected<void, QString> ModrinthCreationTask::checkLinksOnTheWay() const
{
    for (const File& file : m_files) {
        // Cleaned the same way as in addDownload(), and with the suffix kept, so that the path
        // checked is the one written to.
        if (auto checked = ExtractedPack::checkNoLinkOnTheWay(gameRoot(), FS::RemoveInvalidPathChars(file.path)); !checked)
            return checked;
    }
    return {};
}

bool ModrinthCreationTask::placeOverrides()
{
    const QString packFolder = FS::PathCombine(stagingPath(), QStringLiteral("mrpack"));
    const QString indexPath = FS::PathCombine(stagingPath(), indexName);
    FS::ensureFilePathExists(FS::PathCombine(packFolder, indexName));
    // The index moves into "mrpack", where a later update looks for it as the old one. After this
    // it is gone from the staging root, so it must have been parsed before.
    FS::move(indexPath, FS::PathCombine(packFolder, indexName));

    const QString overrides = FS::PathCombine(stagingPath(), QStringLiteral("overrides"));
    const QString clientOverrides = FS::PathCombine(stagingPath(), QStringLiteral("client-overrides"));
    // Links are judged where they will lie, before anything moves.
    for (const QString& name : {QStringLiteral("overrides"), QStringLiteral("client-overrides")}) {
        if (auto checked = ExtractedPack::checkOverrideLinks(FS::PathCombine(stagingPath(), name), name); !checked) {
            emitFailed(checked.error());
            return false;
        }
    }
    if (QFileInfo(overrides).isDir()) {
        // Listed before the move takes the folder away: scheduleOldFiles() reads this list at the
        // next update to find what the overrides brought.
        Override::createOverrides(QStringLiteral("overrides"), packFolder, overrides);
        if (!FS::move(overrides, gameRoot())) {
            emitFailed(tr("Could not rename the overrides folder:\n") + QStringLiteral("overrides"));
            return false;
        }
    }
    if (QFileInfo(clientOverrides).isDir()) {
        // Checked after the overrides have become the game folder, since it is their links the
        // client files could pass through.
        if (auto checked = mergesWithoutLinks(clientOverrides, gameRoot()); !checked) {
            emitFailed(checked.error());
            return false;
        }
        Override::createOverrides(QStringLiteral("client-overrides"), packFolder, clientOverrides);
        if (!FS::overrideFolder(gameRoot(), clientOverrides)) {
            emitFailed(tr("Could not rename the client overrides folder:\n") + QStringLiteral("client overrides"));
            return false;
        }
    }
    return true;
}

void ModrinthCreationTask::createInstance()
{
    if (m_files.empty() && !parseManifest(FS::PathCombine(stagingPath(), indexName), m_files, true, true))
        return;
    // Every name from the index is checked before anything is moved, asked or fetched.
    if (auto checked = checkPaths(); !checked) {
        emitFailed(checked.error());
        return;
    }
    if (!placeOverrides())
        return;
    // The overrides may bring links: no file is fetched through one, and nothing is asked first.
    if (auto checked = checkLinksOnTheWay(); !checked) {
        emitFailed(checked.error());
        return;
    }
    // Asked after the overrides are in place, as the question can also cover mods they brought; a
    // refusal counts as an abort, not a failure.
    if (!promptForUntrustedMods()) {
        emitAborted();
        return;
    }

    m_createdInstance = createStagedInstance(m_minecraftVersion);
    // Comes before the downloads are made, because makeRequest() passes on the loader name set
    // here.
    setLoaders();
    if (iconKey() != QLatin1String("default"))
        m_createdInstance->setIconKey(iconKey());
    else if (!m_managedPackId.isEmpty())
        m_createdInstance->setIconKey(QStringLiteral("modrinth"));
    setManagedPack(m_createdInstance.get());
    m_createdInstance->setName(name());
    m_createdInstance->getPackProfile()->saveNow();
    m_createdInstance->saveNow();

    auto job = makeShared<NetJob>(tr("Mod Download Modrinth"), nullptr, -1);
    m_currentTask = job;
    m_requestPaths.clear();
    // Taken by reference: addDownload() uses up addresses in the record and leaves its retry
    // handler a pointer to it, so m_files must not be changed or moved while the job runs.
    for (File& file : m_files) {
        if (auto added = addDownload(file); !added) {
            m_currentTask.reset();
            emitFailed(added.error());
            return;
        }
    }
    connect(job.get(), &Task::succeeded, this, &ModrinthCreationTask::ensureMetaLoop);
    connect(job.get(), &Task::failed, this, &ModrinthCreationTask::downloadFailed);
    connect(job.get(), &Task::aborted, this, &ModrinthCreationTask::emitAborted);
    relayCountedProgressOf(job.get());
    setStatus(tr("Downloading mods..."));
    setAbortable(true);
    job->start();
}

// An unsupported loader is a warning, not a failure: the instance is created without it. With
// several supported loaders each is set as a component and the last one's name is kept.
void ModrinthCreationTask::setLoaders()
{
    PackProfile* components = m_createdInstance->getPackProfile();
    m_loaderName.clear();
    for (const auto& [loader, version] : std::as_const(m_loaders)) {
        const auto uid = loader.componentId();
        if (!uid) {
            logWarning(tr("Cannot install unsupported loader: %1").arg(loader.displayName()));
            continue;
        }
        components->setComponentVersion(*uid, version, false);
        m_loaderName = Modrinth::loaderName(loader);
    }
}

Net::Request::Ptr ModrinthCreationTask::makeRequest(const File& file, const QUrl& url, const QString& target) const
{
    Net::ModrinthDownloadMeta meta;
    meta.reason = updatedInstance() ? QStringLiteral("update") : QStringLiteral("modpack");
    meta.game_version = m_minecraftVersion;
    meta.loader = m_loaderName;
    if (!m_managedPackId.isEmpty())
        meta.dependent_on = m_managedPackVersionId;
    auto request = Net::ApiRequest::makeFile(url, target, {}, meta);
    request->setExpectedSize(file.size);
    // Added to whichever request is made, so a second address has to deliver the same content as
    // the first.
    request->addValidator(new Net::ChecksumValidator(file.hashAlgorithm, QString::fromLatin1(file.hash.toHex())));
    return request;
}

std::expected<void, QString> ModrinthCreationTask::addDownload(File& file)
{
    const QString relative = FS::RemoveInvalidPathChars(file.path);
    // Checked again although checkPaths() passed, because removing invalid characters may have
    // changed the path.
    const auto target = FS::getSafePathBelowRoot(gameRoot(), relative);
    if (!target)
        return std::unexpected(
            tr("One of the files has a path that leads to an arbitrary location (%1). This is a security risk and isn't allowed.")
                .arg(relative));
    // Mods are noted under their hash for ensureMetaLoop(); a file in "resourcepacks/" is not. The
    // map holds bare pointers, so m_resources has to keep the objects until the metadata task is
    // done.
    if (relative.startsWith(QLatin1String("mods/"))) {
        auto mod = std::make_unique<Mod>(QFileInfo(*target));
        ModDetails details;
        details.modId = *target;
        mod->setDetails(details);
        m_resourcesByHash.insert(QString::fromLatin1(file.hash.toHex()), mod.get());
        m_resources.push_back(std::move(mod));
    }
    if (file.downloads.isEmpty())
        return std::unexpected(tr("The file '%1' is missing a download link. This is invalid in the pack format.").arg(relative));

    qDebug() << "Will try to download" << file.downloads.front() << "to" << *target;
    auto request = makeRequest(file, file.downloads.dequeue(), *target);
    m_requestPaths.insert(request.get(), file.path);
    auto* job = static_cast<NetJob*>(m_currentTask.get());
    job->addNetAction(request);
    if (file.downloads.isEmpty())
        return {};
    // The second address replaces a failed first one. The failed request then reports success while the
    // job still counts it, so that the job's result is the replacement's.
    const QPointer<Net::Request> first(request.get());
    File* record = &file;
    const QString path = *target;
    connect(request.get(), &Task::failed, this, [this, first, record, path, job] {
        // A failure stands when the job has been dropped or the addresses are used up. The
        // replacement gets no such handler, so at most two addresses are tried for a file.
        if (m_currentTask.get() != job || record->downloads.isEmpty())
            return;
        auto next = makeRequest(*record, record->downloads.dequeue(), path);
        m_requestPaths.insert(next.get(), record->path);
        job->addNetAction(next);
        if (first)
            Q_EMIT first->succeeded();
    });
    return {};
}

void ModrinthCreationTask::downloadFailed(const QString& reason)
{
    auto* job = static_cast<NetJob*>(m_currentTask.get());
    QStringList paths;
    for (Net::Request* request : job->getFailedActions()) {
        const QString path = m_requestPaths.value(request);
        if (!path.isEmpty() && !paths.contains(path))
            paths.append(path);
    }
    m_currentTask.reset();
    emitFailed(tr("%1 of %2 pack files could not be downloaded: %3")
                   .arg(paths.size())
                   .arg(m_files.size())
                   .arg(QStringLiteral("%1 (%2)").arg(paths.join(QStringLiteral(", ")), reason)));
}

bool ModrinthCreationTask::promptForUntrustedMods()
{
    // A pack from a platform page may name that platform's download hosts; one from a file only its file host.
    const QStringList hosts = m_trustedSource ? DownloadHosts::mrpackHosts() : QStringList{DownloadHosts::modrinthFileHost()};
    QStringList untrusted;
    for (const File& file : m_files) {
        // One address elsewhere is enough to list the file, since a spare address may end up being
        // used.
        const bool elsewhere = std::any_of(file.downloads.cbegin(), file.downloads.cend(),
                                           [&hosts](const QUrl& url) { return !DownloadHosts::isOnTrustedHost(url, hosts); });
        if (elsewhere)
            untrusted.append(file.path);
    }
    // For a pack from a file, mods that came inside the archive are listed as well: they have no
    // address to judge.
    if (!m_trustedSource)
        untrusted.append(bundledMods(gameRoot()));
    if (untrusted.isEmpty())
        return true;
    InstanceEnvironment* environment = InstanceEnvironment::current();
    return environment && environment->acceptsUntrustedMods(m_parent, untrusted);
}

void ModrinthCreationTask::setManagedPack(BaseInstance* instance)
{
    if (!m_managedPackId.isEmpty())
        instance->setManagedPack(QStringLiteral("modrinth"), m_managedPackId, m_managedPackName, m_managedPackVersionId, version());
    else
        instance->setManagedPack(QStringLiteral("modrinth"), QString(), name(), QString(), QString());
}

// ---- Metadata for the downloaded mods, and the end ----

void ModrinthCreationTask::ensureMetaLoop()
{
    const QDir index(FS::PathCombine(m_createdInstance->modsRoot(), QStringLiteral(".index")));
    auto task = makeShared<EnsureMetadataTask>(m_resourcesByHash, index, ModPlatform::ResourceProvider::MODRINTH);
    task->setUpdateLock(true);
    m_unidentified = 0;
    // A mod that cannot be identified is counted, not treated as a failure; finishInstall() turns
    // the count into one warning.
    connect(task.get(), &EnsureMetadataTask::metadataFailed, this, [this] { ++m_unidentified; });
    connect(task.get(), &Task::succeeded, this, &ModrinthCreationTask::finishInstall);
    connect(task.get(), &Task::failed, this, &ModrinthCreationTask::emitFailed);
    connect(task.get(), &Task::aborted, this, &ModrinthCreationTask::emitAborted);
    relayCountedProgressOf(task.get());
    m_currentTask = task;
    task->start();
}

void ModrinthCreationTask::finishInstall()
{
    if (!isRunning())
        return;
    if (BaseInstance* updated = updatedInstance()) {
        // From here the existing instance is changed, so aborting is no longer offered.
        setAbortable(false);
        const QString oldName = updated->name();
        // The staging folder's settings replace the old ones: the name the user keeps goes there too.
        bool rename = false;
        // A rename is offered when the old name contains the old pack version: "Sky 1.0" with
        // version "1.0" and the new name "Sky 2.0" asks, while "My Pack" is kept without asking.
        if (oldName.contains(updated->getManagedPackVersionName()) && name() != oldName)
            rename = askForChangingInstanceName(m_parent, oldName, name()) == NameChangeAnswer::Change;
        if (rename)
            updated->setName(name());
        else
            m_createdInstance->setName(oldName);
        // Comes after the name question, which reads the old version name this call replaces.
        setManagedPack(updated);
    }
    if (!removeOldFiles())
        return;
    if (m_unidentified > 0)
        logWarning(tr("%1 of %2 mods could not be identified on Modrinth; updates will not be offered for them.")
                       .arg(m_unidentified)
                       .arg(m_resourcesByHash.size()));
    m_currentTask.reset();
    m_createdInstance->saveNow();
    downloadFiles(m_createdInstance.get());
}
