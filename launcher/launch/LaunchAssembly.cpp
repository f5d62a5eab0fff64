/*
 * Builds the ordered list of steps that one launch goes through and hands the task to the instance
 * and the caller. The steps are only appended here, not run, so the place of a line in
 * createLaunchTask is the place of its step. The session picks the offline or the online branch,
 * and one join target object is shared by the address lookup, the console print and the game step.
 * The library checks are answered while the list is built, not when the steps run.
 */
#include "launch/LaunchAssembly.h"

#include "components/MinecraftLoadAndCheck.h"
#include "components/PackProfile.h"
#include "filesystem/Paths.h"
#include "instances/InstanceEnvironment.h"
#include "instances/MinecraftInstance.h"
#include "launch/AutoInstallJava.h"
#include "launch/CheckJava.h"
#include "launch/ClaimAccount.h"
#include "launch/CreateGameFolders.h"
#include "launch/EnsureAvailableMemory.h"
#include "launch/EnsureOfflineLibraries.h"
#include "launch/ExtractNatives.h"
#include "launch/LaunchCommand.h"
#include "launch/LaunchTask.h"
#include "launch/LauncherPartLaunch.h"
#include "launch/LookupServerAddress.h"
#include "launch/ModMinecraftJar.h"
#include "launch/PrintInstanceInfo.h"
#include "launch/QuitAfterGameStop.h"
#include "launch/ReconstructAssets.h"
#include "launch/ScanModFolders.h"
#include "launch/TaskStepWrapper.h"
#include "launch/TextPrint.h"
#include "launch/VerifyJavaInstall.h"
#include "net/Environment.h"
#include "servers/ServerLookup.h"
#include "services/IconList.h"
#include "settings/SettingsObject.h"
#include "versionfiles/LaunchProfile.h"
#include "versionfiles/VendorAddresses.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTcpSocket>
#include <QUrl>

bool LaunchAssembly::libraryServerReachable()
{
    const QUrl base(Net::serviceAddress(QStringLiteral("LibrariesURLOverride"), VendorAddresses::libraryBase()));
    if (base.host().isEmpty())
        return false;
    QTcpSocket socket;
    // An address without a port is tried on 443. The wait blocks the calling thread for up to 1500
    // ms, and abort() then drops the connection at once, as only the answer matters.
    socket.connectToHost(base.host(), base.port(443));
    const bool connected = socket.waitForConnected(1500);
    socket.abort();
    return connected;
}

QString LaunchAssembly::firstMissingLibrary(MinecraftInstance* instance)
{
    const auto profile = instance->getPackProfile()->getProfile();
    // Without a profile nothing can be compared, so the result is the same as for a complete set.
    if (!profile)
        return {};
    QStringList files;
    // The same list goes in for both outputs, so one loop checks whatever lands in either.
    profile->getLibraryFiles(instance->runtimeContext(), files, files, instance->getLocalLibraryPath(), instance->binRoot(), false);
    for (const QString& file : files) {
        if (!QFileInfo::exists(file))
            return file;
    }
    return {};
}

namespace {

void appendCommand(LaunchTask* task, const QString& command, const QString& name, const QString& folder)
{
    // LaunchCommand fails the launch on an empty command, so an unset one must get no step at all.
    if (command.isEmpty())
        return;
    auto step = makeShared<LaunchCommand>(task, command, name);
    step->setWorkingDirectory(folder);
    task->appendStep(step);
}

void appendUpdateTasks(LaunchTask* task, MinecraftInstance* instance)
{
    for (const auto& update : instance->createUpdateTask())
        task->appendStep(makeShared<TaskStepWrapper>(task, update));
}

// The join switch gates both settings, and a server address wins over a world: with both filled
// in, the world is not even read. Null means that nothing is joined.
MinecraftTarget::Ptr targetFromSettings(MinecraftInstance* instance)
{
    SettingsObject* s = instance->settings();
    if (!s->get(QStringLiteral("JoinServerOnLaunch")).toBool())
        return nullptr;
    const QString address = s->get(QStringLiteral("JoinServerOnLaunchAddress")).toString();
    if (!address.isEmpty())
        return std::make_shared<MinecraftTarget>(MinecraftTarget::parse(address, false));
    const QString world = s->get(QStringLiteral("JoinWorldOnLaunch")).toString();
    if (!world.isEmpty())
        return std::make_shared<MinecraftTarget>(MinecraftTarget::parse(world, true));
    return nullptr;
}

}  // namespace

shared_qobject_ptr<LaunchTask> LaunchAssembly::createLaunchTask(MinecraftInstance* instance,
                                                                AuthSessionPtr session,
                                                                MinecraftTarget::Ptr target)
{
    instance->updateRuntimeContext();
    auto task = LaunchTask::create(instance);
    LaunchTask* t = task.get();
    const QString gameRoot = instance->gameRoot();

    if (InstanceEnvironment* environment = InstanceEnvironment::current()) {
        if (IconList* icons = environment->icons())
            icons->saveIcon(instance->iconKey(), FS::PathCombine(gameRoot, QStringLiteral("icon.png")), "PNG");
    }
    // A target given by the caller wins; the settings are only the fallback.
    if (!target)
        target = targetFromSettings(instance);

    task->appendStep(
        makeShared<TextPrint>(t, QStringLiteral("Minecraft folder is:\n  ") + gameRoot + QStringLiteral("\n"), MessageLevel::Launcher));
    task->appendStep(makeShared<CreateGameFolders>(t));
    // Only a target on 25565, the game's default port, is looked up. The step gets the same target
    // object as the print and game steps below, so they see its result when they run.
    if (target && target->port == 25565) {
        auto lookup = makeShared<LookupServerAddress>(t);
        lookup->setLookupAddress(target->address);
        lookup->setOutputAddressPtr(target);
        task->appendStep(lookup);
    }
    appendCommand(t, instance->getPreLoadCommand(), QCoreApplication::translate("MinecraftInstance", "Pre-Load"), gameRoot);
    // A null session counts as online here.
    const bool offline = session && session->launchMode == LaunchMode::Offline;
    task->appendStep(
        makeShared<TaskStepWrapper>(t, makeShared<MinecraftLoadAndCheck>(instance, offline ? Net::Mode::Offline : Net::Mode::Online)));
    task->appendStep(makeShared<AutoInstallJava>(t));
    task->appendStep(makeShared<CheckJava>(t));
    task->appendStep(makeShared<VerifyJavaInstall>(t));
    // The file check stands before the socket check, so an instance with all its libraries does
    // not wait for the server. EnsureOfflineLibraries follows whether or not update steps were
    // added.
    if (offline) {
        // Missing files are fetched only when their server answers at all.
        if (!firstMissingLibrary(instance).isEmpty() && libraryServerReachable())
            appendUpdateTasks(t, instance);
        task->appendStep(makeShared<EnsureOfflineLibraries>(t));
    } else {
        task->appendStep(makeShared<ClaimAccount>(t, session));
        appendUpdateTasks(t, instance);
    }
    task->appendStep(makeShared<ModMinecraftJar>(t));
    task->appendStep(makeShared<ScanModFolders>(t));
    task->appendStep(makeShared<EnsureAvailableMemory>(t, instance));
    appendCommand(t, instance->getPreLaunchCommand(), QCoreApplication::translate("MinecraftInstance", "Pre-Launch"), gameRoot);
    task->appendStep(makeShared<PrintInstanceInfo>(t, session, target));
    task->appendStep(makeShared<ExtractNatives>(t));
    task->appendStep(makeShared<ReconstructAssets>(t));
    auto game = makeShared<LauncherPartLaunch>(t);
    game->setWorkingDirectory(gameRoot);
    game->setAuthSession(session);
    game->setTargetToJoin(target);
    task->appendStep(game);
    // Stands behind the game step, so its turn comes only after that step has ended.
    appendCommand(t, instance->getPostExitCommand(), QCoreApplication::translate("MinecraftInstance", "Post-Launch"), gameRoot);
    if (instance->settings()->get(QStringLiteral("QuitAfterGameStop")).toBool())
        task->appendStep(makeShared<QuitAfterGameStop>(t));

    // The filter has to be set before the caller starts the task, because steps can log text that
    // holds session values.
    task->setCensorFilter(instance->createCensorFilterFromSession(session));
    instance->setLaunchTask(task);
    return task;
}
