/*
 * Turns a CurseForge pack extracted in the staging folder into an instance, or into an update of
 * an earlier import. An update first passes through prepareUpdate, scheduleOldFiles and
 * oldFilesFetched, which settle what is deleted; both ways then meet in createInstance. From there
 * continueCreateInstance sets up the instance and starts the file resolver, and
 * idResolverSucceeded, setupDownloadJob, validateOtherResources and finishInstall follow one
 * another. Much of this is driven by the signals of other tasks, which are held in members so that
 * abort can reach them. The manifest is shared by all steps, and the update step shortens it
 * before the resolver gets it.
 */
#include "modpacks/FlameCreationTask.h"

#include "components/Override.h"
#include "components/PackProfile.h"
#include "filesystem/Copy.h"
#include "filesystem/FileOps.h"
#include "filesystem/Paths.h"
#include "instances/InstanceEnvironment.h"
#include "instances/MinecraftInstance.h"
#include "meta/Index.h"
#include "meta/VersionList.h"
#include "modpacks/ExtractedPack.h"
#include "modpacks/PackQuestions.h"
#include "net/ApiRequest.h"
#include "net/ChecksumValidator.h"
#include "platforms/FlameAPI.h"
#include "platforms/FlameVersionReader.h"
#include "platforms/LocalResourceBatchUpdateTask.h"
#include "platforms/ModrinthLoaders.h"
#include "resources/ResourceUtils.h"
#include "settings/SettingsObject.h"
#include "utils/HardwareInfo.h"
#include "utils/Json.h"
#include "worlds/World.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>

namespace {

const QString disabledSuffix = QStringLiteral(".disabled");

// Whether the platform answered for the file. Without a valid file id there is no version to take
// a name or address from, so the steps below skip such files or report them as missing.
bool wasReturned(const Flame::File& file)
{
    return file.version.fileId.isValid();
}

}  // namespace

FlameCreationTask::FlameCreationTask(const QString& stagingPath,
                                     SettingsObject* globalSettings,
                                     QWidget* parent,
                                     QString packId,
                                     QString packVersionId,
                                     QString originalInstanceId)
    : InstanceTask(true), m_managedPackId(std::move(packId)), m_managedPackVersionId(std::move(packVersionId)), m_parent(parent)
{
    setStagingPath(stagingPath);
    setGlobalSettings(globalSettings);
    setOverride(false, originalInstanceId);
}

FlameCreationTask::~FlameCreationTask() = default;

// Depends on m_gameFolderName, which prepareUpdate may set, so a path made from it earlier could
// name another folder.
QString FlameCreationTask::gameRoot() const
{
    return FS::PathCombine(stagingPath(), m_gameFolderName);
}

bool FlameCreationTask::abort()
{
    // Each job exists only from its own step on, and some are reset when done, hence the null
    // checks below. The jobs are stopped before the task itself ends.
    if (!canAbort())
        return false;
    if (m_secondaryJob)
        m_secondaryJob->abort();
    if (m_downloadJob)
        m_downloadJob->abort();
    if (m_fileResolver)
        m_fileResolver->abort();
    return InstanceTask::abort();
}

// ---- The start: an update of an earlier import, or a new instance ----

void FlameCreationTask::executeTask()
{
    // An instance named by id that is gone: the pack comes in as a new instance.
    BaseInstance* found = findEarlierImport();
    if (!found) {
        createInstance();
        return;
    }
    prepareUpdate(found);
}

void FlameCreationTask::prepareUpdate(BaseInstance* found)
{
    // The staged game folder bears the same name as the existing one, so that the new files lie at
    // the same relative paths as those they replace.
    m_gameFolderName = QFileInfo(found->gameRoot()).fileName();

    // The failure is not reported here: createInstance reads the manifest again when it is not
    // loaded, and fails with the reason.
    if (auto loaded = Flame::loadManifest(m_manifest, FS::PathCombine(stagingPath(), QStringLiteral("manifest.json"))); !loaded) {
        createInstance();
        return;
    }

    // The callback is the way to a new instance in place of an update. On false this function has
    // nothing more to do.
    if (!goesOnToUpdate(m_parent, found, [this] { createInstance(); }))
        return;

    // The manifest that createInstance stored when the instance was made. Without it the old
    // version's files are unknown, so the user decides whether to go on and leave them in place.
    const QString oldIndex = QDir(found->instanceRoot()).absoluteFilePath(QStringLiteral("flame/manifest.json"));
    if (!QFileInfo(oldIndex).isFile()) {
        if (PackQuestions::continuesWithoutOldIndex(m_parent))
            overrideInstance(found);
        else
            emitAborted();
        return;
    }
    Flame::Manifest oldManifest;
    // An old manifest that cannot be read is only logged: the update goes on with the files it
    // holds, if any.
    if (auto loaded = Flame::loadManifest(oldManifest, oldIndex); !loaded)
        qWarning() << "Error while parsing old manifest: " << loaded.error();
    scheduleOldFiles(found, std::move(oldManifest));
}

// Works out what changes between the versions and schedules the old files for deletion. With files
// 1 and 2 in the old manifest and 2 and 3 in the new one, 2 leaves both lists, 3 is downloaded and
// 1 is looked up to be deleted.
void FlameCreationTask::scheduleOldFiles(BaseInstance* found, Flame::Manifest oldManifest)
{
    // What both versions hold stays as it is: neither downloaded nor removed.
    for (auto it = oldManifest.files.begin(); it != oldManifest.files.end();) {
        if (!m_manifest.files.contains(it.key())) {
            ++it;
            continue;
        }
        // The key is needed for the message and for the new manifest, so the erase, which ends the
        // iterator's validity, comes last.
        qDebug() << "Removed file at" << it->targetFolder << "with id" << it.key() << "from list of downloads";
        m_manifest.files.remove(it.key());
        it = oldManifest.files.erase(it);
    }

    const QDir oldGame(found->gameRoot());
    const QString oldFlameFolder = QDir(found->instanceRoot()).absoluteFilePath(QStringLiteral("flame"));
    // The new version's overrides bring their files again.
    for (const QString& path : Override::readOverrides(QStringLiteral("overrides"), oldFlameFolder))
        scheduleToDelete(m_parent, oldGame, path, false);

    QList<QString> ids;
    for (auto it = oldManifest.files.cbegin(); it != oldManifest.files.cend(); ++it)
        ids.append(QString::number(it.key()));
    // No old file is left to look up, so no request is made.
    if (ids.isEmpty()) {
        overrideInstance(found);
        return;
    }
    // The manifest names files by id alone; their file names, needed to find them on disk, have to
    // be asked for.
    const auto [job, response] = FlameAPI::getFiles(ids);
    m_secondaryJob = job;
    // The instance may be destroyed while the request runs. The pointer is then null, and the
    // handlers below do not touch it.
    const QPointer<BaseInstance> instance(found);
    // Copied for the handler, since oldManifest is gone once this function returns.
    const QMap<int, Flame::File> oldFiles = oldManifest.files;
    connect(job.get(), &Task::succeeded, this, [this, instance, ids, response, oldFiles] {
        if (instance)
            oldFilesFetched(instance, ids, *response, oldFiles);
    });
    connect(job.get(), &Task::failed, this, [this, instance](const QString& reason) {
        if (instance)
            askToContinue(instance, tr("Failed to fetch the old files."),
                          tr("We couldn't fetch the old files because: %1. This may cause some of the files to be duplicated. Do you "
                             "want to continue?")
                              .arg(reason));
    });
    connect(job.get(), &Task::aborted, this, [this, instance] {
        if (instance)
            askToContinue(instance, tr("Failed to fetch the old files."),
                          tr("We couldn't fetch the old files because the task was aborted. This may cause some of the files to be "
                             "duplicated. Do you want to continue?"));
    });
    job->start();
}

// Adds the file names from the response to the old files, schedules those files for deletion and
// goes on with the update. A single malformed entry fails the whole task, before anything from the
// response is scheduled.
void FlameCreationTask::oldFilesFetched(BaseInstance* found,
                                        const QList<QString>& ids,
                                        const QByteArray& response,
                                        QMap<int, Flame::File> oldFiles)
{
    const auto failParse = [this](const QString& error) { emitFailed(tr("Failed to parse fetched old files: %1").arg(error)); };
    const auto document = Json::requireObject(response, QStringLiteral("Document"));
    if (!document) {
        failParse(document.error());
        return;
    }
    QJsonArray entries;
    // When one id was asked for, "data" may be the file object itself instead of an array; it is
    // wrapped so that one loop serves both forms.
    if (const QJsonValue data = document->value(QLatin1String("data")); ids.size() == 1 && data.isObject()) {
        entries.append(data);
    } else {
        const auto array = Json::requireIsType<QJsonArray>(*document, QStringLiteral("data"));
        if (!array) {
            failParse(array.error());
            return;
        }
        entries = *array;
    }
    for (const QJsonValue& entry : std::as_const(entries)) {
        const auto object = Json::requireIsType<QJsonObject>(entry, QStringLiteral("Value"));
        if (!object) {
            failParse(object.error());
            return;
        }
        const auto version = FlameMod::loadIndexedPackVersion(*object, false);
        if (!version) {
            failParse(version.error());
            return;
        }
        const auto id = Json::requireIsType<int>(*object, QStringLiteral("id"));
        if (!id) {
            failParse(id.error());
            return;
        }
        Flame::File file;
        file.version = *version;
        // Replaces the entry the old manifest had under this id, so that the loop below finds a
        // file name in it.
        oldFiles.insert(*id, file);
    }
    const QDir oldGame(found->gameRoot());
    for (const Flame::File& file : std::as_const(oldFiles)) {
        // An entry without a file name is passed over: its path would be the folder alone, and the
        // whole folder would be scheduled.
        if (!file.version.fileName.isEmpty() && !file.targetFolder.isEmpty())
            scheduleToDelete(m_parent, oldGame, FS::PathCombine(file.targetFolder, file.version.fileName), true);
    }
    overrideInstance(found);
}

// Used when the old files could not be looked up. Going on leaves them in the instance beside the
// new ones; declining aborts the task.
void FlameCreationTask::askToContinue(BaseInstance* found, const QString& title, const QString& text)
{
    if (PackQuestions::userContinues(m_parent, title, text))
        overrideInstance(found);
    else
        emitAborted();
}

void FlameCreationTask::overrideInstance(BaseInstance* found)
{
    // The update is declared before the instance is built, because continueCreateInstance and
    // finishInstall both branch on updatedInstance().
    updateInPlace(found);
    createInstance();
}

// ---- Creating the instance ----

void FlameCreationTask::createInstance()
{
    const QString manifestPath = FS::PathCombine(stagingPath(), QStringLiteral("manifest.json"));
    // For an update the manifest is loaded already and lacks the files both versions share.
    // Reading it again would put them back on the list of downloads.
    if (!m_manifest.isLoaded) {
        m_manifest = Flame::Manifest();
        if (auto loaded = Flame::loadManifest(m_manifest, manifestPath); !loaded) {
            emitFailed(tr("Could not understand pack manifest:\n") + loaded.error());
            return;
        }
    }
    // The instance keeps the manifest of the version it was made from, for the next update.
    const QString flameFolder = FS::PathCombine(stagingPath(), QStringLiteral("flame"));
    FS::ensureFilePathExists(FS::PathCombine(flameFolder, QStringLiteral("manifest.json")));
    FS::move(manifestPath, FS::PathCombine(flameFolder, QStringLiteral("manifest.json")));

    if (!m_manifest.overrides.isEmpty()) {
        // The folder's name comes from the pack, so one such as "../other" must not select a
        // folder outside the staging folder.
        const auto overrides = FS::getSafePathBelowRoot(stagingPath(), m_manifest.overrides);
        if (!overrides) {
            emitFailed(tr("The overrides has a path that leads to an arbitrary location (%1). This is a security risk and isn't allowed.")
                           .arg(m_manifest.overrides));
            return;
        }
        // exists() follows links and is false for one whose target is missing. The second test
        // sends such a link to the check as well, instead of treating the folder as absent.
        if (QFileInfo::exists(*overrides) || QFileInfo(*overrides).isSymLink()) {
            // Moved up to the game folder, the links lead from there: they are judged there, before the move.
            if (auto checked = ExtractedPack::checkOverrideLinks(*overrides, m_manifest.overrides); !checked) {
                emitFailed(checked.error());
                return;
            }
            // The list is made while the folder still lies at its old place. The next update reads
            // it back in scheduleOldFiles to delete these files.
            Override::createOverrides(QStringLiteral("overrides"), flameFolder, *overrides);
            if (!FS::move(*overrides, gameRoot())) {
                emitFailed(tr("Could not rename the overrides folder:\n") + m_manifest.overrides);
                return;
            }
        } else {
            logWarning(
                tr("The specified overrides folder (%1) is missing. Maybe the modpack was already used before?").arg(m_manifest.overrides));
        }
    }

    // Asked after the move, since the bundled mods are looked for in the game folder.
    if (!promptForUntrustedMods()) {
        emitAborted();
        return;
    }

    std::optional<ModLoaderType> loader;
    QString loaderVersion;
    for (const Flame::Modloader& entry : std::as_const(m_manifest.minecraft.modLoaders)) {
        // The id is split at its first dash: "forge-47.2.0" gives the loader "forge" and the
        // version "47.2.0". An id without a dash, or beginning with one, counts as unknown. Of
        // several known loaders the last one wins.
        const qsizetype dash = entry.id.indexOf(QLatin1Char('-'));
        // Manifests name the loaders as Modrinth does, case-sensitive.
        const auto type = dash > 0 ? Modrinth::loaderFromName(entry.id.left(dash)) : std::nullopt;
        if (!type) {
            logWarning(tr("Unknown mod loader in manifest: %1").arg(entry.id));
            continue;
        }
        loader = type;
        loaderVersion = entry.id.mid(dash + 1);
        // For this game version the id carries the Minecraft version too:
        // "neoforge-1.20.1-47.1.79" leaves "1.20.1-47.1.79", and without its first seven
        // characters "47.1.79".
        if (*type == ModLoaderType::NeoForge && loaderVersion.startsWith(QLatin1String("1.20.1-")))
            loaderVersion.remove(0, 7);
    }

    QString gameVersion = m_manifest.minecraft.version;
    // "1.20.." becomes "1.20". This comes before the staged instance is created, and
    // m_minecraftVersion, which pickLoaderVersion compares exactly, takes the shortened form too.
    if (gameVersion.endsWith(QLatin1Char('.'))) {
        static const QRegularExpression trailingDots(QStringLiteral("[.]+$"));
        gameVersion.remove(trailingDots);
        logWarning(tr("Mysterious trailing dots removed from Minecraft version while importing pack."));
    }
    m_createdInstance = createStagedInstance(gameVersion);

    m_loaderType = loader.value_or(ModLoaderType());
    if (loader) {
        // A loader without a component leaves m_loaderUid empty, and the instance is then made
        // without a loader.
        if (const auto uid = loader->componentId())
            m_loaderUid = *uid;
        else
            logWarning(tr("Cannot install unsupported loader: %1").arg(loader->displayName()));
    }
    m_loaderVersion = loaderVersion;
    m_minecraftVersion = gameVersion;

    if (m_loaderUid.isEmpty()) {
        continueCreateInstance(QString());
        return;
    }
    // Any version but the word "recommended" is taken as it stands, without looking it up in the
    // version list.
    if (m_loaderVersion != QLatin1String("recommended")) {
        if (m_loaderVersion.isEmpty())
            emitFailed(tr("No loader version set for modpack!"));
        else
            continueCreateInstance(m_loaderVersion);
        return;
    }

    // Which version is recommended can only be told from the list, so the rest waits in
    // onLoaderListLoaded until it has loaded.
    whenVersionListLoaded(m_loaderUid, m_secondaryJob, [this] { onLoaderListLoaded(); });
}

void FlameCreationTask::onLoaderListLoaded()
{
    // The task may have ended, for example by an abort, while the list was loading.
    if (!isRunning())
        return;
    InstanceEnvironment* environment = InstanceEnvironment::current();
    Meta::Index* index = environment ? environment->metadataIndex() : nullptr;
    const auto list = index ? index->get(m_loaderUid) : nullptr;
    // Being called back does not prove that the load succeeded, so the list itself is asked.
    if (!list || !list->isLoaded()) {
        emitFailed(tr("Failed to get local metadata index for %1").arg(m_loaderUid));
        return;
    }
    const auto version = pickLoaderVersion(list);
    if (!version) {
        emitFailed(tr("Failed to find version for %1 loader: %2").arg(m_loaderType.displayName(), version.error()));
        return;
    }
    continueCreateInstance(*version);
}

std::expected<QString, QString> FlameCreationTask::pickLoaderVersion(const std::shared_ptr<Meta::VersionList>& list) const
{
    // Forge and NeoForge versions are made for one game version each, so a recommended one must
    // also require exactly the pack's Minecraft version. For other loaders the first recommended
    // version in list order is taken.
    const bool needsGameVersion = m_loaderType == ModLoaderType::NeoForge || m_loaderType == ModLoaderType::Forge;
    for (const Meta::Version::Ptr& version : list->versions()) {
        if (!version->isRecommended())
            continue;
        const bool fits =
            !needsGameVersion || std::any_of(version->requiredSet().cbegin(), version->requiredSet().cend(), [this](const auto& require) {
                return require.uid == QLatin1String("net.minecraft") && require.equals == m_minecraftVersion;
            });
        if (fits)
            return version->descriptor();
    }
    return std::unexpected(tr("No matching version was found."));
}

// True when the install may go on: the source needs no question, the pack brings no mods of its
// own, or the user accepts those listed. Without an environment nobody can be asked, and the
// answer is no.
bool FlameCreationTask::promptForUntrustedMods()
{
    if (m_trustedSource)
        return true;
    const QStringList files = bundledMods(gameRoot());
    if (files.isEmpty())
        return true;
    InstanceEnvironment* environment = InstanceEnvironment::current();
    return environment && environment->acceptsUntrustedMods(m_parent, files);
}

// Returns the memory to set and a warning, empty when nothing was reduced. With 16384 MiB of RAM
// the cap is 14745.6: a recommended 8192 is returned unchanged, while 16000 becomes 14745, as the
// conversion to int cuts the fraction.
std::pair<int, QString> FlameCreationTask::recommendedMemory(int recommendedMiB, quint64 totalRamMiB)
{
    const double cap = 0.9 * double(totalRamMiB);
    if (double(recommendedMiB) <= cap)
        return {recommendedMiB, QString()};
    return {int(cap), tr("The recommended memory of the modpack exceeds 90% of your system RAM—reducing it from %1 MiB to %2 MiB!")
                          .arg(recommendedMiB)
                          .arg(QString::number(cap, 'g', QLocale::FloatingPointShortest))};
}

void FlameCreationTask::continueCreateInstance(const QString& loaderVersion)
{
    SettingsObject* settings = m_createdInstance->settings();
    // Saving is held back until resumeSave below, so that the changes are written together. A
    // return added in between would have to resume it too.
    settings->suspendSave();
    PackProfile* components = m_createdInstance->getPackProfile();
    if (!m_loaderUid.isEmpty() && !loaderVersion.isEmpty())
        components->setComponentVersion(m_loaderUid, loaderVersion, false);

    // An icon chosen for the import wins; only with the default one does the pack's name decide,
    // and the first case that fits is used.
    if (iconKey() != QLatin1String("default")) {
        m_createdInstance->setIconKey(iconKey());
    } else if (m_manifest.name.contains(QLatin1String("Kelvrast20"))) {
        m_createdInstance->setIconKey(QStringLiteral("steve"));
    } else if (m_manifest.name.contains(QLatin1String("FTB")) || m_manifest.name.contains(QLatin1String("Feed The Beast"))) {
        m_createdInstance->setIconKey(QStringLiteral("ftb_logo"));
    } else {
        m_createdInstance->setIconKey(QStringLiteral("flame"));
    }

    // An update does not touch the memory settings; only a new instance takes the pack's
    // recommendation.
    if (!updatedInstance() && m_manifest.minecraft.recommendedRam > 0) {
        const auto [memory, warning] = recommendedMemory(m_manifest.minecraft.recommendedRam, HardwareInfo::totalRamMiB());
        if (!warning.isEmpty())
            logWarning(warning);
        settings->set(QStringLiteral("OverrideMemory"), true);
        settings->set(QStringLiteral("MaxMemAlloc"), memory);
    }

    const QDir jarMods(FS::PathCombine(gameRoot(), QStringLiteral("jarmods")));
    if (jarMods.exists()) {
        qDebug() << "Found jarmods:";
        QStringList paths;
        for (const QFileInfo& file : jarMods.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted)) {
            qDebug() << file.fileName();
            paths.append(file.absoluteFilePath());
        }
        // The folder is deleted only after its jars have been handed to the components, which need
        // the files to still be there.
        components->installJarMods(paths);
        FS::deletePath(jarMods.absolutePath());
    }

    // This marks the staged instance; for an update finishInstall marks the existing one as well.
    setManagedPack(m_createdInstance.get());
    m_createdInstance->setName(name());
    components->saveNow();
    settings->resumeSave();

    // For an update the manifest no longer holds the files both versions share, so these are
    // neither resolved nor downloaded.
    m_fileResolver = makeShared<Flame::FileResolvingTask>(m_manifest);
    connect(m_fileResolver.get(), &Task::succeeded, this, &FlameCreationTask::idResolverSucceeded);
    connect(m_fileResolver.get(), &Task::failed, this, [this](const QString& reason) {
        m_fileResolver.reset();
        emitFailed(tr("Unable to resolve mod IDs:\n") + reason);
    });
    connect(m_fileResolver.get(), &Task::aborted, this, &FlameCreationTask::emitAborted);
    relayProgressOf(m_fileResolver.get());
    m_fileResolver->start();
}

// With a pack id the record names the pack and its version. Without one only the platform and this
// task's own name for the instance are recorded, and the ids and version stay empty.
void FlameCreationTask::setManagedPack(BaseInstance* instance)
{
    if (!m_managedPackId.isEmpty())
        instance->setManagedPack(QStringLiteral("flame"), m_managedPackId, m_manifest.name, m_managedPackVersionId, m_manifest.version);
    else
        instance->setManagedPack(QStringLiteral("flame"), QString(), name(), QString(), QString());
}

// ---- The pack's files ----

std::expected<QString, QString> FlameCreationTask::placeInGame(const QString& targetFolder, const QString& fileName, bool disabled) const
{
    // A disabled file keeps its full name before the suffix: "a.jar" in "mods" gives
    // "mods/a.jar.disabled".
    const QString relative =
        FS::PathCombine(targetFolder, FS::RemoveInvalidPathChars(fileName, QLatin1Char('-')) + (disabled ? disabledSuffix : QString()));
    // The name is judged as it was given, not after the replacement of characters above, so a name
    // that is more than a plain file name is refused rather than altered until it fits.
    const auto target = FS::isPlainFileName(fileName) ? FS::getSafePathBelowRoot(gameRoot(), relative)
                                                      : std::expected<QString, QString>(std::unexpected(QString()));
    if (!target)
        return std::unexpected(
            tr("The modpack is trying to download a file outside of the instance folder (%1). This is a security risk and "
               "isn't allowed.")
                .arg(FS::PathCombine(m_gameFolderName, relative)));
    // A path that lies below the game folder by its text can still lead elsewhere through a link
    // the overrides brought, so that is checked separately.
    if (auto checked = ExtractedPack::checkNoLinkOnTheWay(gameRoot(), relative); !checked)
        return std::unexpected(checked.error());
    return target;
}

std::expected<void, QString> FlameCreationTask::checkTargets() const
{
    // The optional files are not chosen yet, so the names are tested without the suffix.
    // copyBlockedMods and setupDownloadJob call placeInGame again for the final path.
    for (const Flame::File& file : m_fileResolver->resolvedManifest().files) {
        if (!wasReturned(file))
            continue;
        if (auto target = placeInGame(file.targetFolder, file.version.fileName, false); !target)
            return std::unexpected(target.error());
    }
    return {};
}

// The text under which an optional file is offered to the user and later looked up in
// m_selectedOptionalFiles. Both uses must build it alike, or a chosen file would count as not
// chosen.
QString FlameCreationTask::relativePathOf(const Flame::File& file) const
{
    return FS::PathCombine(file.targetFolder, file.version.fileName);
}

// Holds for an optional file the user did not pick: it is still installed, but with the suffix.
// The answer is right only after idResolverSucceeded has stored the choice.
bool FlameCreationTask::keepsDisabled(const Flame::File& file) const
{
    return !file.required && !m_selectedOptionalFiles.contains(relativePathOf(file));
}

// Collects a warning for finishInstall, which logs them together with their number; a missing file
// does not stop the install.
void FlameCreationTask::addMissing(const QString& warning)
{
    m_missing.append(warning);
}

void FlameCreationTask::idResolverSucceeded()
{
    // Every name from the platform is checked before anything is asked, copied or fetched.
    if (auto checked = checkTargets(); !checked) {
        emitFailed(checked.error());
        return;
    }
    const QMap<int, Flame::File> files = m_fileResolver->resolvedManifest().files;

    QStringList optional;
    for (const Flame::File& file : files) {
        if (!file.required && wasReturned(file))
            optional.append(relativePathOf(file));
    }
    if (!optional.isEmpty()) {
        InstanceEnvironment* environment = InstanceEnvironment::current();
        const auto chosen = environment ? environment->chooseOptionalMods(m_parent, optional) : std::nullopt;
        // No answer means cancelled, or no environment to ask through. An empty answer is a valid
        // choice: every optional file is then kept disabled.
        if (!chosen) {
            emitAborted();
            return;
        }
        m_selectedOptionalFiles = *chosen;
    }

    // An update may leave no file to fetch. The download step is still entered, because the rest
    // of the install follows from it.
    if (files.isEmpty()) {
        setupDownloadJob();
        return;
    }
    QList<BlockedMod> blocked;
    for (const Flame::File& file : files) {
        // What the platform does not class as a mod is examined again after the download, in
        // validateOtherResources.
        if (file.pack.resourceType != ModPlatform::ResourceType::MOD)
            m_otherResources.append({file.version.fileName, file.targetFolder});
        if (!wasReturned(file)) {
            addMissing(tr("File %2 of project %1 is not available from CurseForge").arg(file.projectId).arg(file.fileId));
            continue;
        }
        if (Flame::FileResolvingTask::isDownloadable(file.version))
            continue;
        BlockedMod mod;
        mod.name = file.version.fileName;
        mod.websiteUrl = QStringLiteral("%1/download/%2").arg(file.pack.websiteUrl).arg(file.fileId);
        mod.hash = file.version.hash;
        mod.targetFolder = file.targetFolder;
        // Needs the user's choice, which is why the optional files are asked about before the
        // blocked ones.
        mod.disabled = keepsDisabled(file);
        blocked.append(mod);
    }
    if (blocked.isEmpty()) {
        setupDownloadJob();
        return;
    }

    qWarning() << "Blocked mods found, displaying mod list";
    InstanceEnvironment* environment = InstanceEnvironment::current();
    // The dialog fills in the list it is given: copyBlockedMods reads matched, localPath and move
    // from it afterwards. The last argument names the algorithm of the hashes.
    const bool accepted = environment && environment->findBlockedMods(m_parent, tr("Blocked mods found"),
                                                                      tr("The following files are not available for download in third "
                                                                         "party launchers.<br/>You will need to manually download them "
                                                                         "and add them to the instance."),
                                                                      blocked, QStringLiteral("sha1"));
    if (!accepted) {
        m_fileResolver.reset();
        emitAborted();
        return;
    }
    qDebug() << "Post dialog blocked mods list:" << blocked;
    copyBlockedMods(blocked);
    setupDownloadJob();
}

// Places the files the user fetched by hand. One that was not found, may not be placed or cannot
// be copied is added to the missing files with its download page and folder, and the others go on.
void FlameCreationTask::copyBlockedMods(const QList<BlockedMod>& mods)
{
    setStatus(tr("Copying Blocked Mods..."));
    // No abort is taken while files are being placed. The loop has no early return, so the call
    // after it is sure to allow aborting again.
    setAbortable(false);
    setProgress(0, mods.size());
    int copied = 0;
    for (const BlockedMod& mod : mods) {
        const auto destination = placeInGame(mod.targetFolder, mod.name, mod.disabled);
        const QString shownName = mod.name + (mod.disabled ? disabledSuffix : QString());
        const QString missing = tr("Missing file %1: download it from %2 and put it into %3")
                                    .arg(shownName, mod.websiteUrl, FS::PathCombine(m_gameFolderName, mod.targetFolder));
        // The dialog can be accepted with files still not found, so a record without a match is an
        // ordinary case here.
        if (!mod.matched || !destination) {
            qDebug() << mod.name << "was not matched to a local file, skipping copy";
            addMissing(missing);
            continue;
        }
        setStatus(tr("Copying Blocked Mods (%1 out of %2 are done)").arg(copied).arg(mods.size()));
        qDebug() << "Will try to copy" << mod.localPath << "to" << *destination;
        FS::ensureFilePathExists(*destination);
        bool placed = false;
        // Set by markMatched for a file from the downloads folder: it is then moved away from
        // there rather than left as a second copy.
        if (mod.move) {
            placed = FS::move(mod.localPath, *destination);
            if (!placed)
                qDebug() << "Move of" << mod.localPath << "to" << *destination << "Failed";
        } else {
            placed = FS::copy(mod.localPath, *destination)();
            if (!placed)
                qDebug() << "Copy of" << mod.localPath << "to" << *destination << "Failed";
        }
        if (!placed)
            addMissing(missing);
        // A file that could not be placed counts as done here as well; it is reported through
        // addMissing.
        ++copied;
        setProgress(copied, mods.size());
    }
    setAbortable(true);
}

void FlameCreationTask::setupDownloadJob()
{
    m_downloadJob = makeShared<NetJob>(tr("Mod Download Flame"), nullptr, -1);
    m_downloadNames.clear();
    for (const Flame::File& file : m_fileResolver->resolvedManifest().files) {
        // Files without an answer are already noted as missing, and those that cannot be
        // downloaded went through copyBlockedMods.
        if (!wasReturned(file) || !Flame::FileResolvingTask::isDownloadable(file.version))
            continue;
        // Now the suffix is known, so the final path is checked, and a refusal still fails the
        // task before the job has started.
        const auto target = placeInGame(file.targetFolder, file.version.fileName, keepsDisabled(file));
        if (!target) {
            emitFailed(target.error());
            return;
        }
        qDebug() << "Will download" << file.version.downloadUrl << "to" << *target;
        // The tolerant mode corrects small faults in an address, such as a space that was not
        // encoded.
        auto request = Net::ApiRequest::makeFile(QUrl(file.version.downloadUrl, QUrl::TolerantMode), *target);
        request->setExpectedSize(file.version.fileSize);
        // A Modrinth copy keeps the CurseForge digest, so it is checked against the same file.
        if (auto* check = Net::ChecksumValidator::forDigest(file.version.hashType, file.version.hash))
            request->addValidator(check);
        // The raw pointer serves only to recognise the request in downloadFailed; the job holds
        // the request itself.
        m_downloadNames.append({request.get(), file.version.fileName});
        m_downloadJob->addNetAction(request);
    }

    connect(m_downloadJob.get(), &Task::succeeded, this, [this] {
        // The finished job is dropped before the next step, so that abort no longer addresses it.
        m_downloadJob.reset();
        validateOtherResources();
    });
    connect(m_downloadJob.get(), &Task::failed, this, &FlameCreationTask::downloadFailed);
    connect(m_downloadJob.get(), &Task::aborted, this, &FlameCreationTask::emitAborted);
    relayCountedProgressOf(m_downloadJob.get());
    setStatus(tr("Downloading mods..."));
    m_downloadJob->start();
}

void FlameCreationTask::downloadFailed(const QString& reason)
{
    // The failed requests and the total are read from the job, so it may be reset only after that.
    const QList<Net::Request*> failed = m_downloadJob->getFailedActions();
    QStringList names;
    for (const auto& [request, name] : std::as_const(m_downloadNames)) {
        if (failed.contains(request))
            names.append(name);
    }
    const int total = m_downloadJob->size();
    m_downloadJob.reset();
    // Reads for example "2 of 40 pack files could not be downloaded: a.jar, b.jar (reason)". Names
    // and reason are put in last and in one call, so a "%1" inside a file name is not taken for a
    // placeholder.
    emitFailed(tr("%1 of %2 pack files could not be downloaded: %3")
                   .arg(names.size())
                   .arg(total)
                   .arg(QStringLiteral("%1 (%2)").arg(names.join(QStringLiteral(", ")), reason)));
}

// Looks at each file the platform did not class as a mod, moves it to the folder its identified
// type belongs in, and installs worlds. Then it has the metadata of the files in "mods" written,
// and the end of that task leads to finishInstall.
void FlameCreationTask::validateOtherResources()
{
    qDebug() << "Validating whether other resources are in the right place";
    QStringList identifiedMods;
    bool hasDataPacks = false;
    for (const auto& [fileName, targetFolder] : std::as_const(m_otherResources)) {
        qDebug() << "Checking" << fileName << "...";
        QString path = FS::PathCombine(gameRoot(), targetFolder, fileName);
        auto type = ResourceUtils::identify(QFileInfo(path));
        // For a file the pack put into "datapacks" the folder outweighs the identification, so it
        // also counts for the data pack setting below.
        if (targetFolder == QLatin1String("datapacks") && type == ModPlatform::ResourceType::RESOURCE_PACK)
            type = ModPlatform::ResourceType::DATA_PACK;
        const QString rightFolder = Flame::folderFor(type);
        // A type without a folder of its own gives no place to move to, and the type checks
        // further down are skipped too.
        if (rightFolder.isEmpty()) {
            qDebug() << "Can't Identify" << fileName << "at" << path << ", leaving it where it is.";
            continue;
        }
        if (targetFolder == rightFolder) {
            qDebug() << "Target folder of" << fileName << "is correct at" << targetFolder;
        } else if (ExtractedPack::passesLink(gameRoot(), FS::PathCombine(rightFolder, fileName))) {
            qDebug() << "Target folder of" << fileName << "is incorrect, but" << rightFolder
                     << "is reached through a link: leaving it where it is.";
        } else {
            qDebug() << "Target folder of" << fileName << "is incorrect, it belongs in" << rightFolder;
            // Reached only when the way to the new place holds no link: the rule placeInGame
            // applies to downloads holds for this move as well.
            const QString moved = FS::PathCombine(gameRoot(), rightFolder, fileName);
            qDebug() << "Moving" << path << "to" << moved;
            // The path changes only when the move succeeded, so that installWorld is given the
            // place where the file really lies.
            if (FS::move(path, moved))
                path = moved;
        }
        if (type == ModPlatform::ResourceType::MOD)
            identifiedMods.append(fileName);
        else if (type == ModPlatform::ResourceType::DATA_PACK)
            hasDataPacks = true;
        else if (type == ModPlatform::ResourceType::WORLD)
            installWorld(path);
    }
    if (hasDataPacks)
        m_createdInstance->settings()->set(QStringLiteral("GlobalDataPacksEnabled"), true);

    const QDir index(FS::PathCombine(gameRoot(), QStringLiteral("mods"), QStringLiteral(".index")));
    QList<LocalResourceBatchUpdateTask::Entry> entries;
    for (const Flame::File& file : m_fileResolver->resolvedManifest().files) {
        if (file.targetFolder != QLatin1String("mods") || !wasReturned(file))
            continue;
        // A zip in "mods" gets metadata only if the loop above identified it as a mod; it may be
        // another kind of resource that was moved elsewhere.
        if (file.version.fileName.endsWith(QLatin1String(".zip")) && !identifiedMods.contains(file.version.fileName))
            continue;
        entries.append({file.pack, file.version});
    }
    auto metadata = makeShared<LocalResourceBatchUpdateTask>(index, entries, true);
    // Connected to finished, not succeeded: metadata that cannot be written only causes warnings,
    // and the install goes on. The lambda holds a raw pointer because a shared one, kept by the
    // task's own connection, would keep the task alive; m_secondaryJob owns it.
    connect(metadata.get(), &Task::finished, this, [this, raw = metadata.get(), entries] {
        for (qsizetype i = 0; i < entries.size(); ++i) {
            // Results are matched to entries by position. When the task as a whole failed, its
            // reason is reported for each entry.
            const auto written = raw->wasSuccessful() ? raw->results().value(i) : std::unexpected(raw->failReason());
            if (!written)
                logWarning(tr("The metadata of %1 could not be written: %2").arg(entries.at(i).version.fileName, written.error()));
        }
        finishInstall();
    });
    m_secondaryJob = metadata;
    metadata->start();
}

void FlameCreationTask::installWorld(const QString& path) const
{
    // Installing would write through the link to wherever it points. The world is then left where
    // it is, and the install of the pack goes on.
    if (ExtractedPack::passesLink(gameRoot(), QStringLiteral("saves"))) {
        qDebug() << "Not installing the world from" << path << ": the saves folder is a link";
        return;
    }
    qDebug() << "Installing World from" << path;
    World world{QFileInfo(path)};
    // Whether the world is valid is known only after its metadata has been read.
    world.loadMetadata();
    if (!world.isValid()) {
        qDebug() << "World at" << path << "is not valid, skipping install.";
        return;
    }
    world.install(FS::PathCombine(gameRoot(), QStringLiteral("saves")));
}

void FlameCreationTask::finishInstall()
{
    // The metadata task also finishes when it is aborted along with this one; nothing more may be
    // done then.
    if (!isRunning())
        return;
    // From here on the existing instance itself is changed, so the task can no longer be aborted
    // halfway through.
    if (updatedInstance()) {
        setAbortable(false);
        setManagedPack(updatedInstance());
    }
    // On false the install ends here, before the instance is saved or its own downloads begin.
    if (!removeOldFiles())
        return;
    for (const QString& missing : std::as_const(m_missing))
        logWarning(missing);
    // The total comes from the resolved manifest: after an update it counts only the files that
    // are new in this version, not those kept from the old one.
    if (!m_missing.isEmpty())
        logWarning(tr("%1 of %2 pack files are missing from the instance.")
                       .arg(m_missing.size())
                       .arg(m_fileResolver->resolvedManifest().files.size()));
    // The instance is saved before the last step, downloadFiles, is handed it.
    m_createdInstance->saveNow();
    downloadFiles(m_createdInstance.get());
}
