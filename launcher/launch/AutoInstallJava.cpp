/*
 * Settles which Java an instance is launched with and writes its path into the instance's
 * settings. An own Java that may stay ends the step at once; otherwise a pinned path is tried
 * first, then either a managed runtime, downloaded when needed, or the installed ones. Longer work
 * runs in sub-tasks whose ends lead on to the next method, and these handlers carry on only while
 * the step is still running. Where nothing suitable is found, the step usually succeeds with a
 * warning and leaves the settings as they are.
 */
#include "launch/AutoInstallJava.h"

#include "components/PackProfile.h"
#include "filesystem/FileOps.h"
#include "filesystem/Paths.h"
#include "instances/MinecraftInstance.h"
#include "java/ArchiveDownloadTask.h"
#include "java/JavaEnvironment.h"
#include "java/JavaInstall.h"
#include "java/JavaInstallList.h"
#include "java/JavaUtils.h"
#include "java/ManifestDownloadTask.h"
#include "launch/LaunchTask.h"
#include "meta/Index.h"
#include "settings/SettingsObject.h"
#include "utils/Json.h"
#include "utils/SysInfo.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString runtimesUid = QStringLiteral("net.minecraft.java");

QString managedJavaFolder()
{
    const JavaEnvironment* environment = JavaEnvironment::current();
    return environment ? environment->javaPath() : QString();
}

}  // namespace

// An empty architecture means that no managed runtime can be chosen for this system;
// useManagedRuntime checks that before anything else.
AutoInstallJava::AutoInstallJava(LaunchTask* parent)
    : LaunchStep(parent), m_instance(parent->instance()), m_supportedArch(SysInfo::getSupportedJavaArchitecture())
{
}

void AutoInstallJava::executeTask()
{
    SettingsObject* global = m_instance->globalSettings();
    SettingsObject* settings = m_instance->settings();
    const bool automaticSwitch = global && global->get(QStringLiteral("AutomaticJavaSwitch")).toBool();
    const bool automaticDownload = global && global->get(QStringLiteral("AutomaticJavaDownload")).toBool();
    const bool ownJava = settings->get(QStringLiteral("OverrideJavaLocation")).toBool();
    m_instanceOverridesJava = ownJava;
    const bool ownJavaExists = ownJava && QFileInfo::exists(settings->get(QStringLiteral("JavaPath")).toString());
    const bool automaticUpdate = global && global->get(QStringLiteral("AutomaticJavaUpdate")).toBool();
    // AutomaticJava is set by setJavaPath, so it tells a path this step wrote from one the player
    // entered. Only the former may be replaced by an update.
    const bool chosenAutomatically = automaticUpdate && automaticDownload && settings->get(QStringLiteral("AutomaticJava")).toBool();
    m_automaticUpdate = automaticUpdate && automaticDownload && chosenAutomatically;
    // With an own path that exists, the step ends here unless updates apply: those must go on to
    // compare the installed build with the metadata. An own path whose file is gone does not
    // count, and a new Java is looked for.
    if (!automaticSwitch || (!m_automaticUpdate && ownJavaExists)) {
        // An earlier launch's automatic choice still stands over the player's.
        if (automaticSwitch && settings->get(QStringLiteral("AutomaticJava")).toBool())
            noteChosenJavaNotUsed(settings->get(QStringLiteral("JavaPath")).toString());
        emitSucceeded();
        return;
    }

    const QVariantMap pinned = Json::toMap(global->get(QStringLiteral("PinnedJavaPaths")).toString());
    // The pins are keyed by the major as text, such as "17". They are tried in the order of the
    // compatible majors, so the first major with a usable pin wins, ahead of any download or
    // installed Java.
    for (const int major : compatibleMajors()) {
        const QString value = pinned.value(QString::number(major)).toString();
        if (value.isEmpty())
            continue;
        // A pin that does not resolve is only warned about; the next major gets its turn.
        if (const QString resolved = FS::ResolveExecutable(value); !resolved.isEmpty()) {
            // setJavaPath ends the step itself, so a caller must return right after it.
            setJavaPath(resolved);
            return;
        }
        emit logLine(tr("The Java %1 path pinned in the settings does not exist: %2").arg(major).arg(value), MessageLevel::Warning);
    }

    if (automaticDownload)
        useManagedRuntime();
    else
        useInstalledList();
}

void AutoInstallJava::useInstalledList()
{
    JavaEnvironment* environment = JavaEnvironment::current();
    JavaInstallList* list = environment ? environment->javalist() : nullptr;
    const Task::Ptr load = list ? list->getLoadTask(false) : nullptr;
    // A load that ended at once (nothing to probe) leaves the list as it is now.
    if (!load) {
        pickFromInstalledList();
        return;
    }
    setCurrentTask(load);
    // Connected to finished, not succeeded: after a failed load the list is still searched for
    // whatever it holds.
    connect(load.get(), &Task::finished, this, &AutoInstallJava::pickFromInstalledList);
    emit progressReportingRequest();
}

void AutoInstallJava::pickFromInstalledList()
{
    // abort() ends the step before the sub-task, so the load's end may arrive when there is
    // nothing left to decide.
    if (!isRunning())
        return;
    JavaEnvironment* environment = JavaEnvironment::current();
    const JavaInstallList* list = environment ? environment->javalist() : nullptr;
    const QList<int> majors = compatibleMajors();
    // The order of the list decides, not that of the majors: with majors 21 and 17, a Java 17
    // listed first is taken although a 21 follows. Without a list the loop is skipped and the
    // default Java is used.
    for (int i = 0; list && i < list->count(); ++i) {
        const auto install = std::dynamic_pointer_cast<JavaInstall>(list->at(i));
        if (!install || !majors.contains(install->version.major()))
            continue;
        // Only a notice; the 32-bit Java is used all the same.
        if (!install->is64Bit)
            emit logLine(tr("The automatic Java mechanism detected a 32-bit installation of Java."), MessageLevel::Launcher);
        setJavaPath(install->path);
        return;
    }
    useDefaultJava(tr("No compatible Java version was found. Using the default one."));
}

// Checks what can be told without the network first: the platform, the runtime's name and whether
// its executable is already on disk. Only a missing runtime, or one that may be updated, needs the
// metadata.
void AutoInstallJava::useManagedRuntime()
{
    if (m_supportedArch.isEmpty()) {
        useDefaultJava(tr("Your system (%1-%2) is not compatible with automatic Java installation. Using the default Java path.")
                           .arg(SysInfo::currentSystem(), SysInfo::useQTForArch()));
        return;
    }
    const QString javaName = compatibleJavaName();
    if (javaName.isEmpty()) {
        useDefaultJava(
            tr("Your meta information is out of date or doesn't have the information necessary to determine what "
               "installation of Java should be used. Using the default Java path."));
        return;
    }
    const auto executable = runtimeExecutable(javaName);
    if (!executable) {
        useDefaultJava(executable.error());
        return;
    }
    if (QFileInfo::exists(*executable)) {
        // Without updates, a runtime that is present is used as it is, and the launch needs no
        // connection.
        if (!m_automaticUpdate) {
            setJavaPathFromPartial();
            return;
        }
        emit logLine(tr("Automatic Java updates are enabled"), MessageLevel::Launcher);
    }

    Meta::Index* index = m_instance->metadataIndex();
    if (!index) {
        emitFailed(tr("The metadata of the Java runtimes is not available."));
        return;
    }
    const Task::Ptr load = index->get(runtimesUid)->getLoadTask(false);
    setCurrentTask(load);
    connect(load.get(), &Task::succeeded, this, &AutoInstallJava::tryNextMajorJava);
    // The path is copied into the handler, since the local result is gone by the time the load
    // fails. A failed check for updates is no reason to stop when the runtime is still there to be
    // used.
    connect(load.get(), &Task::failed, this, [this, executable = *executable](const QString& reason) {
        if (!isRunning())
            return;
        if (m_automaticUpdate && QFileInfo::exists(executable)) {
            emit logLine(tr("Unable to check for Java updates: %1").arg(reason), MessageLevel::Warning);
            setJavaPathFromPartial();
            return;
        }
        failOrUseChosenJava(reason);
    });
    // The load may be one that is running already, which must not be started a second time.
    if (!load->isRunning())
        load->start();
    emit progressReportingRequest();
}

// Tries one compatible major per call and is called again, from here or from downloadJava, until a
// runtime is found or the majors run out. With majors 21 and 17, the first call takes 21, the
// second 17, and the third gives up and uses the default Java.
void AutoInstallJava::tryNextMajorJava()
{
    if (!isRunning())
        return;
    Meta::Index* index = m_instance->metadataIndex();
    const QString javaName = compatibleJavaName();
    const QList<int> majors = compatibleMajors();
    if (m_majorJavaVersionIndex >= majors.size()) {
        emit logLine(
            tr("No versions of Java were found for your operating system: %1-%2").arg(SysInfo::currentSystem(), SysInfo::useQTForArch()),
            MessageLevel::Warning);
        useDefaultJava(tr("No compatible version of Java was found. Using the default one."));
        return;
    }
    // The index moves on before anything can fail, so a retry never meets the same major again.
    const int major = majors.at(m_majorJavaVersionIndex++);
    // The runtimes of major 21 are the version named "java21".
    const Meta::Version::Ptr version = index->get(runtimesUid)->getVersion(QStringLiteral("java%1").arg(major));
    if (version->isLoaded()) {
        downloadJava(version, javaName);
        return;
    }
    const Task::Ptr load = index->loadVersion(runtimesUid, version->descriptor(), Net::Mode::Online, false);
    setCurrentTask(load);
    // The version and the name are captured by value, because the handler runs after this method
    // has returned.
    connect(load.get(), &Task::succeeded, this, [this, version, javaName] { downloadJava(version, javaName); });
    // A major whose runtimes cannot be read is skipped.
    connect(load.get(), &Task::failed, this, &AutoInstallJava::tryNextMajorJava);
    if (!load->isRunning())
        load->start();
}

// Picks the runtime that fits both the platform and the name the game asks for, then downloads it
// unless the installed build is current. A major without such a runtime leads back to
// tryNextMajorJava.
void AutoInstallJava::downloadJava(const Meta::Version::Ptr& version, const QString& javaName)
{
    if (!isRunning())
        return;
    Java::MetadataPtr runtime;
    if (const auto data = version->data()) {
        for (const Java::MetadataPtr& entry : data->runtimes) {
            if (entry->runtimeOS() == m_supportedArch && entry->name() == javaName) {
                runtime = entry;
                break;
            }
        }
    }
    if (!runtime) {
        tryNextMajorJava();
        return;
    }
    const auto folder = runtimeFolder(runtime->name());
    // A name that is not a plain folder name ends the step with an error; no other major is tried.
    if (!folder) {
        emitFailed(folder.error());
        return;
    }

    // The checksum stored at the last installation stands for the installed build. Equal means
    // current and nothing is downloaded. With no stored entry, a runtime that has a checksum
    // counts as outdated and is installed again.
    if (m_automaticUpdate && QFileInfo::exists(*folder)) {
        const QVariantMap hashes = Json::toMap(m_instance->globalSettings()->get(QStringLiteral("AutomaticJavaHashes")).toString());
        const QString stored = hashes.value(runtime->name()).toString();
        if (runtime->checksumHash() == stored) {
            setJavaPathFromPartial();
            return;
        }
        emit logLine(stored.isEmpty() ? tr("Unable to determine hash of current Java installation. Updating to latest")
                                      : tr("Updating to the latest build of Java version %1").arg(runtime->version().toString()),
                     MessageLevel::Launcher);
    }

    Task::Ptr download;
    const QUrl url(runtime->url());
    switch (runtime->downloadType()) {
        case Java::DownloadType::Archive:
            download = makeShared<Java::ArchiveDownloadTask>(url, *folder, runtime->checksumType(), runtime->checksumHash());
            break;
        case Java::DownloadType::Manifest:
            download = makeShared<Java::ManifestDownloadTask>(url, *folder, runtime->checksumType(), runtime->checksumHash());
            break;
        case Java::DownloadType::Unknown:
            FS::deletePath(*folder);
            emitFailed(tr("Could not determine Java download type!"));
            return;
    }
    // A download that did not complete leaves no half runtime behind.
    connect(download.get(), &Task::failed, this, [this, folder = *folder](const QString& reason) {
        // The folder is removed before the test for a running step, so the clean-up also happens
        // after an abort.
        FS::deletePath(folder);
        if (isRunning())
            failOrUseChosenJava(reason);
    });
    // Captures only the folder: by now abort() has already ended the step, and the files are all
    // that is left to deal with.
    connect(download.get(), &Task::aborted, this, [folder = *folder] { FS::deletePath(folder); });
    connect(download.get(), &Task::succeeded, this, [this, runtime] {
        if (!isRunning())
            return;
        // Stored only after a complete download. Stored earlier, a failed one would pass for the
        // current build at the next launch.
        rememberInstalledHash(runtime->name(), runtime->checksumHash());
        setJavaPathFromPartial();
    });
    setCurrentTask(download);
    download->start();
}

// Reads the whole map, replaces one entry and writes it back, so the checksums of the other
// runtimes are kept.
void AutoInstallJava::rememberInstalledHash(const QString& javaName, const QString& hash)
{
    SettingsObject* global = m_instance->globalSettings();
    QVariantMap hashes = Json::toMap(global->get(QStringLiteral("AutomaticJavaHashes")).toString());
    hashes.insert(javaName, hash);
    global->set(QStringLiteral("AutomaticJavaHashes"), Json::fromMap(hashes));
}

// Works out the path again from the game's runtime name, the same name downloadJava matched. The
// executable has to exist: a folder without it leads to the default Java instead of a path that
// cannot start.
void AutoInstallJava::setJavaPathFromPartial()
{
    const auto executable = runtimeExecutable(compatibleJavaName());
    if (!executable || !QFileInfo::exists(*executable)) {
        useDefaultJava(tr("No compatible Java version was found (the binary file does not exist). Using the default one."));
        return;
    }
    setJavaPath(*executable);
}

// Ends the step with success. All three settings belong together: the override makes the instance
// use the path, and AutomaticJava marks it as this step's choice, so that a later launch may
// update it.
void AutoInstallJava::setJavaPath(const QString& path)
{
    SettingsObject* settings = m_instance->settings();
    settings->set(QStringLiteral("OverrideJavaLocation"), true);
    settings->set(QStringLiteral("JavaPath"), path);
    settings->set(QStringLiteral("AutomaticJava"), true);
    emit logLine(tr("Compatible Java found at: %1.").arg(path), MessageLevel::Launcher);
    noteChosenJavaNotUsed(path);
    emitSucceeded();
}

// Tells the player when the Java in use differs from the one in the global settings. Canonical
// paths are compared, so a link and the file it points to count as the same Java and cause no
// warning.
void AutoInstallJava::noteChosenJavaNotUsed(const QString& used)
{
    const QString chosen = chosenJava();
    if (chosen.isEmpty() || QFileInfo(chosen).canonicalFilePath() == QFileInfo(used).canonicalFilePath())
        return;
    emit logLine(tr("This launch uses the Java at %1, not the one chosen in the settings (%2): automatic Java selection picks a Java "
                    "that suits the game. To always use your choice, untick \"Auto-detect Java version\" on the Java page of the "
                    "settings.")
                     .arg(used, chosen),
                 MessageLevel::Warning);
}

// The global choice resolved to an executable; empty when there are no global settings or the path
// does not resolve.
QString AutoInstallJava::chosenJava() const
{
    SettingsObject* global = m_instance->globalSettings();
    return global ? FS::ResolveExecutable(global->get(QStringLiteral("JavaPath")).toString()) : QString();
}

// Decides how a failed download or metadata load ends: with the globally chosen Java when there is
// one and the instance does not override it, otherwise as a failure that carries the reason.
void AutoInstallJava::failOrUseChosenJava(const QString& reason)
{
    // An instance with a Java of its own would not launch with the global one.
    const QString chosen = m_instanceOverridesJava ? QString() : chosenJava();
    if (chosen.isEmpty()) {
        emitFailed(reason);
        return;
    }
    // The automatic choice failed; the player's own Java is better than no game.
    emit logLine(tr("No Java could be set up automatically: %1").arg(reason), MessageLevel::Warning);
    useDefaultJava(tr("Using the Java chosen in the settings: %1").arg(chosen));
}

// Ends the step with success and touches no setting, so the launch goes on with the Java that is
// configured already.
void AutoInstallJava::useDefaultJava(const QString& warning)
{
    emit logLine(warning, MessageLevel::Warning);
    emitSucceeded();
}

// Call this before the sub-task starts: abort() and canAbort() act on the task stored here, and
// its progress is shown as the step's own.
void AutoInstallJava::setCurrentTask(const Task::Ptr& task)
{
    m_currentTask = task;
    relayProgressOf(task.get());
}

bool AutoInstallJava::canAbort() const
{
    return m_currentTask && m_currentTask->canAbort();
}

bool AutoInstallJava::abort()
{
    // Before the first sub-task, or while the current one cannot be stopped, the base class
    // decides.
    if (!canAbort())
        return Task::abort();
    // The step ends now; the sub-task's own end, reported now or later, then only cleans up.
    const Task::Ptr task = m_currentTask;
    // From here on isRunning() is false, which keeps the sub-task's handlers from trying another
    // major or reporting a second end.
    emitAborted();
    return task->abort();
}

LaunchProfile::Ptr AutoInstallJava::profile() const
{
    return m_instance->getPackProfile()->getProfile();
}

// Without a profile the list is empty: no pin and no installed Java can match, and the step falls
// back to the default Java.
QList<int> AutoInstallJava::compatibleMajors() const
{
    const auto launchProfile = profile();
    return launchProfile ? launchProfile->getCompatibleJavaMajors() : QList<int>();
}

QString AutoInstallJava::compatibleJavaName() const
{
    const auto launchProfile = profile();
    return launchProfile ? launchProfile->getCompatibleJavaName() : QString();
}

// Made absolute because the path ends up in the instance's settings, where a relative one would
// depend on the folder the program is started from. An invalid name is passed on as the error.
std::expected<QString, QString> AutoInstallJava::runtimeFolder(const QString& javaName) const
{
    const auto folder = Java::runtimeFolder(managedJavaFolder(), javaName);
    if (!folder)
        return folder;
    return QFileInfo(*folder).absoluteFilePath();
}

// Expects the executable in bin directly below the runtime's folder. Only the path is built;
// callers check that the file exists.
std::expected<QString, QString> AutoInstallJava::runtimeExecutable(const QString& javaName) const
{
    const auto folder = runtimeFolder(javaName);
    if (!folder)
        return folder;
    return QDir(*folder).filePath(QStringLiteral("bin/") + JavaUtils::javaExecutable);
}
