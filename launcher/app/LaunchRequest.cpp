/*
 * Turns the id, profile name and join target given as text into the objects a launch needs.
 * Resolving stops at the first part that fails and returns a message naming the id, so a caller
 * can check a request without launching anything.
 */
#include "app/LaunchRequest.h"

#include "accounts/AccountList.h"
#include "filesystem/Paths.h"
#include "instances/InstanceList.h"
#include "instances/MinecraftInstance.h"
#include "launch/MinecraftTarget.h"

#include <QFileInfo>

std::expected<LaunchRequest, QString> LaunchRequest::resolve(const InstanceList& instances,
                                                             const AccountList& accounts,
                                                             const QString& id,
                                                             const QString& profile)
{
    BaseInstance* found = instances.getInstanceById(id);
    auto* instance = qobject_cast<MinecraftInstance*>(found);
    // The cast gives null both for an id that was not found and for an instance of another type;
    // the two cases are told apart below only to choose the message.
    if (!instance) {
        // The list leaves out folders whose instance type it cannot launch.
        const bool listedFolder =
            found || (FS::plainFileName(id) == id &&
                      QFileInfo::exists(FS::PathCombine(instances.rootDirOf(id), id, QStringLiteral("instance.cfg"))));
        if (listedFolder)
            return std::unexpected(QStringLiteral("Cannot launch \"%1\": instances of its type cannot be launched").arg(id));
        return std::unexpected(QStringLiteral("Cannot launch \"%1\": no instance has that ID").arg(id));
    }
    // Without a profile name the account stays null, which is a success and not an error.
    if (profile.isEmpty())
        return LaunchRequest{instance, nullptr};
    MinecraftAccountPtr account = accounts.getAccountByProfileName(profile);
    if (!account)
        return std::unexpected(QStringLiteral("Cannot launch \"%1\": no account has the profile name \"%2\"").arg(id, profile));
    return LaunchRequest{instance, account};
}

std::shared_ptr<MinecraftTarget> LaunchRequest::targetToJoin(const QString& server, const QString& world)
{
    // A server wins over a world: with server "play" and world "Home", only "play" is parsed and
    // the world is ignored.
    if (!server.isEmpty())
        return std::make_shared<MinecraftTarget>(MinecraftTarget::parse(server, false));
    if (!world.isEmpty())
        return std::make_shared<MinecraftTarget>(MinecraftTarget::parse(world, true));
    return nullptr;
}
