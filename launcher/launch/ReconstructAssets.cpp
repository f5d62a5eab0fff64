/*
 * Takes the asset index id from the launch profile and has the instance's resources folder rebuilt
 * from it; the step succeeds either way.
 */
#include "launch/ReconstructAssets.h"

#include "components/AssetsUtils.h"
#include "components/PackProfile.h"
#include "instances/MinecraftInstance.h"
#include "launch/LaunchTask.h"
#include "versionfiles/LaunchProfile.h"

void ReconstructAssets::executeTask()
{
    MinecraftInstance* instance = m_parent->instance();
    const auto profile = instance->getPackProfile()->getProfile();
    const auto assets = profile ? profile->getMinecraftAssets() : nullptr;
    // Without a profile or asset entry the "legacy" id is used, so a rebuild is still tried.
    const QString id = assets ? assets->id : QStringLiteral("legacy");
    if (!AssetsUtils::reconstructAssets(id, instance->resourcesDir()))
        emit logLine(QStringLiteral("Failed to reconstruct Minecraft assets."), MessageLevel::Error);
    emitSucceeded();
}
