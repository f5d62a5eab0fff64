#pragma once

#include "utils/QObjectPtr.h"

#include <QString>

#include <expected>
#include <memory>

class AccountList;
class InstanceList;
class MinecraftAccount;
class MinecraftInstance;
struct MinecraftTarget;

// The instance and account that a launch from the command line or from a later copy of the program names.
struct LaunchRequest {
    MinecraftInstance* instance = nullptr;
    shared_qobject_ptr<MinecraftAccount> account;

    // The instance of that id and the account of that profile name (none for an empty name), or what the
    // user is told when there is no such instance, it cannot be launched, or no account has that name.
    static std::expected<LaunchRequest, QString> resolve(const InstanceList& instances,
                                                         const AccountList& accounts,
                                                         const QString& id,
                                                         const QString& profile);
    // The server to join, else the world to join, else none.
    static std::shared_ptr<MinecraftTarget> targetToJoin(const QString& server, const QString& world);
};
