#pragma once

#include "accounts/AuthSession.h"
#include "instances/MinecraftTarget.h"
#include "utils/QObjectPtr.h"

#include <QString>

class LaunchTask;
class MinecraftInstance;

// The steps of one launch of an instance, chosen from the session, the join target and the instance's
// settings. The instance keeps the new task as its launch task.
class LaunchAssembly {
public:
    static shared_qobject_ptr<LaunchTask> createLaunchTask(MinecraftInstance* instance,
                                                           AuthSessionPtr session,
                                                           MinecraftTarget::Ptr target);

    // Whether the game's library server takes a connection within 1500 ms.
    static bool libraryServerReachable();
    // The first library file of the profile that is missing; empty when all are there.
    static QString firstMissingLibrary(MinecraftInstance* instance);
};
