/*
 * Turns a modpack archive, local or downloaded into the cache, into an instance in the staging
 * folder. processZipPack() is where both sources meet: detectType() walks the entries and leaves
 * its findings in m_modpackType, m_extractPrefix, m_extractTarget and m_layout, which
 * startExtraction() and extractFinished() then read. CurseForge and Modrinth packs go on to a
 * creation task through handOver(), Technic packs to a processor, and the launcher's own kind is
 * adjusted in place. m_task holds the download, extraction or creation in turn, which is what
 * abort() stops.
 */
#include "modpacks/InstanceImportTask.h"

#include "archive/ArchiveReader.h"
#include "archive/ExtractZipTask.h"
#include "filesystem/Paths.h"
#include "instances/InstanceEnvironment.h"
#include "instances/NullInstance.h"
#include "modpacks/ExtractedPack.h"
#include "modpacks/FlameCreationTask.h"
#include "modpacks/ModrinthCreationTask.h"
#include "modpacks/TechnicPackProcessor.h"
#include "net/ApiRequest.h"
#include "net/Environment.h"
#include "net/HttpMetaCache.h"
#include "net/NetJob.h"
#include "services/IconList.h"
#include "services/IconUtils.h"
#include "settings/INIFile.h"
#include "settings/INISettingsObject.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>

namespace {

const QString instanceConfig = QStringLiteral("instance.cfg");

// Settings an instance runs on the user's computer at its launch, with the switches that put them in
// force. An archive from elsewhere may only bring them with the user's consent.
struct LaunchSetting {
    QStringList keys;  // current key first, then older spellings
    // Kept untranslated in the table, which is built once; launchSettingsIn() translates it on
    // use, under the context named in the QT_TRANSLATE_NOOP marks.
    const char* label;
    QStringList gates;
};

const QList<LaunchSetting>& launchSettings()
{
    // A setting added here is both reported to the user and removed on refusal, as both helpers
    // walk this one table. Its older spellings belong in the same entry, or a file written with
    // them would pass unnoticed.
    static const QList<LaunchSetting> settings{
        {{"PreLoadCommand", "PreLoadCmd"},
         QT_TRANSLATE_NOOP("InstanceImportTask", "Pre-load command"),
         {"OverrideCommands", "OverrideLaunchCmd"}},
        {{"PreLaunchCommand", "PreLaunchCmd"},
         QT_TRANSLATE_NOOP("InstanceImportTask", "Pre-launch command"),
         {"OverrideCommands", "OverrideLaunchCmd"}},
        {{"WrapperCommand"}, QT_TRANSLATE_NOOP("InstanceImportTask", "Wrapper command"), {"OverrideCommands", "OverrideLaunchCmd"}},
        {{"PostExitCommand", "PostExitCmd"},
         QT_TRANSLATE_NOOP("InstanceImportTask", "Post-exit command"),
         {"OverrideCommands", "OverrideLaunchCmd"}},
        {{"JvmArgs"}, QT_TRANSLATE_NOOP("InstanceImportTask", "JVM arguments"), {"OverrideJavaArgs"}},
        {{"JavaPath"}, QT_TRANSLATE_NOOP("InstanceImportTask", "Java executable"), {"OverrideJavaLocation"}},
        {{"Env"}, QT_TRANSLATE_NOOP("InstanceImportTask", "Environment variables"), {"OverrideEnv"}},
        {{"CustomOpenALPath"}, QT_TRANSLATE_NOOP("InstanceImportTask", "OpenAL library"), {}},
        {{"CustomGLFWPath"}, QT_TRANSLATE_NOOP("InstanceImportTask", "GLFW library"), {}},
        {{"CustomSDLPath"}, QT_TRANSLATE_NOOP("InstanceImportTask", "SDL library"), {}},
    };
    return settings;
}

bool carriesValue(const INIFile& ini, const QString& key)
{
    const QString value = ini.value(key).toString().trimmed();
    return !value.isEmpty() && value != QLatin1String("{}");
}

// "label: value" for every launch setting the file gives a value.
QStringList launchSettingsIn(const INIFile& ini)
{
    QStringList found;
    for (const LaunchSetting& setting : launchSettings()) {
        for (const QString& key : setting.keys) {
            if (carriesValue(ini, key))
                found.append(QStringLiteral("%1: %2").arg(QCoreApplication::translate("InstanceImportTask", setting.label),
                                                          ini.value(key).toString().trimmed()));
        }
    }
    return found;
}

// Works on the loaded settings alone; the caller has to save the file for the removal to last. The
// switches go as well, so that no override stays on for a value that is gone.
void removeLaunchSettings(INIFile& ini)
{
    for (const LaunchSetting& setting : launchSettings()) {
        for (const QString& key : setting.keys + setting.gates)
            ini.remove(key);
    }
}

// Where nobody can be asked, the settings go.
bool userKeepsLaunchSettings(QWidget* parent, const QStringList& found)
{
    InstanceEnvironment* environment = InstanceEnvironment::current();
    return environment && environment->keepsImportedLaunchSettings(parent, found);
}

// Icon keys name files in the icon folder: no folders, no hidden names.
QString cleanIconKey(const QString& key)
{
    // An unusable character becomes "-", then leading dots go: ".icon" ends as "icon". The result
    // can be empty, which installIcon() takes as nothing to import and processTarvoss() replaces
    // with "default".
    QString cleaned = FS::RemoveInvalidFilenameChars(key, QLatin1Char('-'));
    while (cleaned.startsWith(QLatin1Char('.')))
        cleaned.remove(0, 1);
    return cleaned;
}

QByteArray contentHash(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return QByteArray();
    return hash.result();
}

QString iconFileIn(const QString& root, const QString& iconKey)
{
    const QString best = IconUtils::findBestIconIn(root, iconKey);
    if (!best.isEmpty() && QFileInfo(best).isFile())
        return best;
    for (const QString& candidate :
         {FS::PathCombine(root, QStringLiteral("icon.png")), FS::PathCombine(root, QStringLiteral("overrides/icon.png"))}) {
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return QString();
}

}  // namespace

QString installIcon(const QString& root, const QString& iconKey)
{
    const QString key = cleanIconKey(iconKey);
    const InstanceEnvironment* environment = InstanceEnvironment::current();
    IconList* icons = environment ? environment->icons() : nullptr;
    // Without an icon list there is nowhere to put a picture, and "default" stands for no choice.
    // Callers test for the empty key before they store it.
    if (key.isEmpty() || key == QLatin1String("default") || !icons)
        return QString();
    const QString found = iconFileIn(root, iconKey);
    if (found.isEmpty())
        return QString();

    const QString suffix = QFileInfo(found).suffix();
    QString candidate = key;
    // Stops at the first key the list does not know. With "Pack" and "Pack-1" taken by other
    // pictures it tries "Pack", "Pack-1", "Pack-2" and ends with "Pack-2"; the number is put after
    // the original key, so suffixes do not pile up. A key known to the list but without a file of
    // its own is passed over without comparing.
    for (int n = 1; icons->getIconIndex(candidate) >= 0; ++n) {
        // The same picture imported before needs no second copy.
        if (icons->iconFileExists(candidate) && contentHash(icons->icon(candidate)->getFilePath()) == contentHash(found))
            return candidate;
        candidate = QStringLiteral("%1-%2").arg(key).arg(n);
    }
    if (!icons->installIcon(found, candidate + QLatin1Char('.') + suffix)) {
        qWarning() << "Could not install the icon" << found << "as" << candidate;
        return QString();
    }
    return candidate;
}

InstanceImportTask::InstanceImportTask(QUrl sourceUrl, bool trusted, QWidget* parent, QMap<QString, QString> extraInfo)
    : InstanceTask(true), m_sourceUrl(std::move(sourceUrl)), m_trusted(trusted), m_extraInfo(std::move(extraInfo)), m_parent(parent)
{
}

InstanceImportTask::~InstanceImportTask() = default;

// Dot parts are dropped, not resolved: the path "/a/../b.zip" gives "a/b.zip" after the host.
// Decoding comes before the split, so an encoded slash or dot is seen as what it stands for. The
// query is left out, so links that differ only there share one entry, which downloadFromUrl()
// marks stale on each use.
QString InstanceImportTask::cacheKeyOf(const QUrl& url)
{
    QStringList parts;
    if (const QString host = url.host(QUrl::FullyDecoded); !host.isEmpty())
        parts.append(host);
    for (const QString& part : url.path(QUrl::FullyDecoded).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part != QLatin1String(".") && part != QLatin1String(".."))
            parts.append(part);
    }
    return parts.join(QLatin1Char('/'));
}

// Passes the wish on and answers with the step's own result; the end of this task then comes
// through the step's aborted signal. For a local file there is no step, and so no abort, until
// startExtraction() has made one.
bool InstanceImportTask::abort()
{
    if (!canAbort() || !m_task)
        return false;
    return m_task->abort();
}

void InstanceImportTask::executeTask()
{
    setAbortable(true);
    if (m_sourceUrl.isLocalFile()) {
        m_archivePath = m_sourceUrl.toLocalFile();
        processZipPack();
        return;
    }
    setStatus(tr("Downloading modpack:\n%1").arg(m_sourceUrl.toString()));
    downloadFromUrl();
}

void InstanceImportTask::downloadFromUrl()
{
    const Net::Environment* environment = Net::Environment::current();
    HttpMetaCache* cache = environment ? environment->metacache() : nullptr;
    if (!cache || !environment->network()) {
        emitFailed(tr("Modpacks cannot be downloaded here."));
        return;
    }
    const MetaEntry::Ptr entry = cache->resolveEntry(QStringLiteral("general"), cacheKeyOf(m_sourceUrl));
    // Fetched again whatever the cache holds.
    entry->stale = true;
    m_archivePath = entry->getFullPath();

    auto job = makeShared<NetJob>(tr("Modpack download"), environment->network());
    job->addNetAction(Net::ApiRequest::makeCached(m_sourceUrl, entry));
    connect(job.get(), &Task::succeeded, this, &InstanceImportTask::processZipPack);
    connect(job.get(), &Task::progress, this, &Task::setProgress);
    connect(job.get(), &Task::stepProgress, this, &InstanceImportTask::propagateStepProgress);
    connect(job.get(), &Task::failed, this, &InstanceImportTask::emitFailed);
    connect(job.get(), &Task::aborted, this, &InstanceImportTask::emitAborted);
    m_task = job;
    job->start();
}

void InstanceImportTask::processZipPack()
{
    setStatus(tr("Attempting to determine instance type"));
    qDebug() << "Attempting to create instance from" << m_archivePath;
    qDebug() << "Attempting to determine instance type";
    if (auto detected = detectType(); !detected) {
        emitFailed(detected.error());
        return;
    }
    // Ended from outside while the walk let events through.
    if (!isRunning())
        return;
    // Asked after the running check: a walk cut short can also leave the kind Unknown, and a task
    // that has ended must not report a failure on top.
    if (m_modpackType == ModpackType::Unknown) {
        emitFailed(tr("Archive does not contain a recognized modpack type."));
        return;
    }
    // Without a key CurseForge refuses every request: nothing is sent.
    if (const Net::Environment* network = Net::Environment::current();
        m_modpackType == ModpackType::Flame && (!network || !network->hasFlameAPIKey())) {
        emitFailed(tr("CurseForge packs can only be imported with a CurseForge API key. Set one in Settings, Services."));
        return;
    }
    startExtraction();
}

// Decides by the first marker in archive order; in the callback, returning true ends the walk. The
// other kinds are known by entries at fixed paths, while "instance.cfg" counts in any folder.
// Results go into the members, and the return value just tells whether the archive could be
// opened.
std::expected<void, QString> InstanceImportTask::detectType()
{
    m_extractTarget = stagingPath();
    m_extractPrefix.clear();
    m_layout.reset();
    // Tells an archive that gave no entry from one that broke off later: after a first entry the
    // walk's error is ignored, and the kind found so far, if any, stands.
    bool walked = false;
    TVSZip::ArchiveReader reader(m_archivePath);
    const auto walk = reader.parse(
        TVSZip::ArchiveReader::StopCallback([this, &walked](TVSZip::ArchiveReader::File* file) -> std::expected<bool, QString> {
            walked = true;
            if (!isRunning())
                return true;
            const QString path = file->filename();
            if (path == QLatin1String("modrinth.index.json")) {
                qDebug() << "Modrinth:" << true;
                m_modpackType = ModpackType::Modrinth;
                m_layout = PackLayout::modrinth();
                return true;
            }
            if (path == QLatin1String("bin/modpack.jar") || path == QLatin1String("bin/version.json")) {
                qDebug() << "Technic:" << true;
                m_modpackType = ModpackType::Technic;
                m_extractTarget = FS::PathCombine(stagingPath(), QStringLiteral("minecraft"));
                return true;
            }
            if (path == QLatin1String("manifest.json")) {
                qDebug() << "Flame:" << true;
                m_modpackType = ModpackType::Flame;
                // Only the folder the manifest names is taken besides it; a manifest that cannot be
                // read names none, and the creation says why.
                const auto manifest = file->readAll();
                const QJsonValue overrides =
                    QJsonDocument::fromJson(manifest.value_or(QByteArray())).object().value(QLatin1String("overrides"));
                m_layout = PackLayout::curseForge(overrides.toString());
                return true;
            }
            if (path.section(QLatin1Char('/'), -1) == instanceConfig) {
                qDebug() << "Tarvoss:" << true;
                m_modpackType = ModpackType::Tarvoss;
                // The folder holding "instance.cfg" becomes the root, matched with its "/" so that a
                // neighbour whose name merely begins the same ("MyPack-old/") stays out.
                const QString folder = path.section(QLatin1Char('/'), 0, -2);
                // "Packs/MyPack/instance.cfg" gives the prefix "Packs/MyPack/"; "instance.cfg" and
                // "./instance.cfg" leave it empty, so the whole archive is taken.
                if (!folder.isEmpty() && folder != QLatin1String("."))
                    m_extractPrefix = folder + QLatin1Char('/');
                return true;
            }
            // Keeps the window responding while a long archive is walked. The task can be ended
            // from outside meanwhile, hence the running check that follows and the one at the top
            // of the callback.
            QCoreApplication::processEvents();
            return !isRunning();
        }));
    // A header that cannot be read ends the walk as the end of the archive would.
    if (!walk && !walked)
        return std::unexpected(tr("Unable to open supplied modpack zip file."));
    return {};
}

void InstanceImportTask::startExtraction()
{
    setStatus(tr("Extracting modpack"));
    if (m_modpackType == ModpackType::Technic && !QDir().mkpath(m_extractTarget)) {
        emitFailed(tr("Could not create the folder %1").arg(m_extractTarget));
        return;
    }
    auto extraction = makeShared<TVSZip::ExtractZipTask>(m_archivePath, QDir(m_extractTarget), m_extractPrefix);
    // The filter holds its own copy of the layout, so it does not depend on m_layout while the
    // extraction runs. Tarvoss and Technic archives have no layout and no filter.
    if (m_layout)
        extraction->setEntryFilter([layout = *m_layout](const QString& path) { return layout.takes(path); });
    relayAsStep(extraction.get());
    connect(extraction.get(), &Task::failed, this, &InstanceImportTask::emitFailed);
    connect(extraction.get(), &Task::aborted, this, &InstanceImportTask::emitAborted);
    connect(extraction.get(), &Task::warningLogged, this, &Task::logWarning);
    // Queued, so that extractFinished() starts after the extraction's own signal has returned:
    // handOver() replaces m_task there, and with it the reference that keeps the extraction alive.
    connect(extraction.get(), &Task::succeeded, this, &InstanceImportTask::extractFinished, Qt::QueuedConnection);
    m_task = extraction;
    extraction->start();
}

void InstanceImportTask::extractFinished()
{
    if (!isRunning())
        return;
    // The steps up to the creation run in one go with nothing to stop. handOver() turns aborting
    // on again; for the Technic and Tarvoss kinds it stays off.
    setAbortable(false);
    // m_task is still the extraction here, so what the filter left out must be asked for before
    // handOver() puts the creation in its place.
    if (const auto* extraction = qobject_cast<const TVSZip::ExtractZipTask*>(m_task.get()); extraction && m_layout) {
        if (const QString warning = m_layout->leftOutWarning(extraction->leftOut()); !warning.isEmpty())
            logWarning(warning);
    }
    ExtractedPack::fixPermissions(*this, stagingPath());
    switch (m_modpackType) {
        case ModpackType::Tarvoss:
            processTarvoss();
            return;
        case ModpackType::Technic:
            processTechnic();
            return;
        case ModpackType::Flame:
            processFlame();
            return;
        case ModpackType::Modrinth:
            processModrinth();
            return;
        case ModpackType::Unknown:
            break;
    }
    emitFailed(tr("Archive does not contain a recognized modpack type."));
}

// A key the user chose stays. Otherwise a pack named "Sky" with the pattern "Flame_%1_Icon" is
// looked up and installed as "Flame_Sky_Icon", or under a numbered variant when another picture
// has that key.
void InstanceImportTask::adoptPackIcon(const QString& keyPattern)
{
    if (iconKey() != QLatin1String("default"))
        return;
    if (const QString installed = installIcon(stagingPath(), keyPattern.arg(name())); !installed.isEmpty())
        setIconKey(installed);
}

void InstanceImportTask::processFlame()
{
    auto task =
        makeShared<FlameCreationTask>(stagingPath(), globalSettings(), m_parent, extraInfo(QStringLiteral("pack_id")),
                                      extraInfo(QStringLiteral("pack_version_id")), extraInfo(QStringLiteral("original_instance_id")));
    task->setTrustedSource(m_trusted);
    adoptPackIcon(QStringLiteral("Flame_%1_Icon"));
    handOver(task);
}

void InstanceImportTask::processModrinth()
{
    QString packId = extraInfo(QStringLiteral("pack_id"));
    // With no extra information the project id is read from the link: "data/AbC/versions" in it
    // gives "AbC", and a link of another shape gives an empty id. Extra information, once present,
    // is taken as it is, even without "pack_id".
    if (m_extraInfo.isEmpty() && !m_sourceUrl.isEmpty()) {
        static const QRegularExpression s_regex(QStringLiteral("data\\/([^\\/]*)\\/versions"));
        packId = s_regex.match(m_sourceUrl.toString()).captured(1);
    }
    auto task =
        makeShared<ModrinthCreationTask>(stagingPath(), m_trusted, globalSettings(), m_parent, packId,
                                         extraInfo(QStringLiteral("pack_version_id")), extraInfo(QStringLiteral("original_instance_id")));
    adoptPackIcon(QStringLiteral("Modrinth_%1_Icon"));
    handOver(task);
}

// The creation gets its name, icon, group and update choice before start(). From then on its
// signals decide how the import ends, so nothing may be reported here after that.
void InstanceImportTask::handOver(shared_qobject_ptr<InstanceTask> task)
{
    task->setName(modifiedName());
    task->setOriginalName(originalName(), version());
    task->setIconKey(iconKey());
    task->setGroup(group());
    task->setConfirmUpdate(shouldConfirmUpdate());
    task->setInstanceList(instanceList());

    // A weak pointer, because the connection belongs to the creation: a counted one held in its
    // own lambda would keep it alive for good.
    const QPointer<InstanceTask> creation(task.get());
    connect(task.get(), &Task::succeeded, this, [this, creation] {
        // Copied before emitSucceeded(), so that a listener finds the right override answer and
        // instance id on this task.
        if (creation)
            setOverride(creation->shouldOverride(), creation->originalInstanceID());
        emitSucceeded();
    });
    connect(task.get(), &Task::failed, this, &InstanceImportTask::emitFailed);
    connect(task.get(), &Task::aborted, this, &InstanceImportTask::emitAborted);
    relayProgressOf(task.get());
    connect(task.get(), &Task::abortStatusChanged, this, &Task::setAbortable);
    connect(task.get(), &Task::abortButtonTextChanged, this, &Task::setAbortButtonText);
    connect(task.get(), &Task::warningLogged, this, &Task::logWarning);
    m_task = task;
    m_creation = task;
    setAbortable(true);
    task->start();
}

// Nothing here holds the processor after run() returns, so its succeeded or failed signal has to
// come within that call. Technic packs get no step in m_task and no adopted icon, just the key
// this task already has.
void InstanceImportTask::processTechnic()
{
    auto processor = makeShared<Technic::TechnicPackProcessor>();
    connect(processor.get(), &Technic::TechnicPackProcessor::succeeded, this, &InstanceImportTask::emitSucceeded);
    connect(processor.get(), &Technic::TechnicPackProcessor::failed, this, &InstanceImportTask::emitFailed);
    processor->run(globalSettings(), name(), iconKey(), stagingPath());
}

void InstanceImportTask::processTarvoss()
{
    const QString configPath = FS::PathCombine(stagingPath(), instanceConfig);
    INIFile config;
    if (!config.loadFile(configPath)) {
        emitFailed(tr("The settings of the imported instance cannot be read."));
        return;
    }
    if (const QStringList found = launchSettingsIn(config); !found.isEmpty() && !userKeepsLaunchSettings(m_parent, found)) {
        qDebug() << "Removing the launch commands and settings the imported instance brought";
        removeLaunchSettings(config);
        // Written before the settings object below opens the same file. If saving fails the import
        // ends, because the commands would otherwise remain on disk.
        if (!config.saveFile(configPath)) {
            emitFailed(tr("The commands of the imported instance could not be removed."));
            return;
        }
    }

    NullInstance instance(globalSettings(), std::make_unique<INISettingsObject>(configPath), stagingPath());
    instance.resetTimePlayed();
    instance.regenerateUuid();
    // Shortcut records name files that deleting the instance removes; an archive has none of the user's.
    instance.setShortcuts({});
    instance.setName(name());
    if (iconKey() != QLatin1String("default")) {
        instance.setIconKey(iconKey());
    } else {
        const QString ownKey = instance.iconKey();
        // Three outcomes: the archive's picture is installed and its key used; or there is none,
        // and the cleaned key may still name an icon the launcher has; or nothing is left and
        // "default" is taken. A key "Pack" held by another picture, for example, becomes "Pack-1".
        QString key = installIcon(instance.instanceRoot(), ownKey);
        if (key.isEmpty())
            key = cleanIconKey(ownKey);
        if (key.isEmpty())
            key = QStringLiteral("default");
        if (key != ownKey)
            instance.setIconKey(key);
        setIconKey(key);
    }
    emitSucceeded();
}
