/*
 * Adapts the texture pack model to CurseForge by taking the base class's request arguments and
 * changing only their game versions.
 */
#include "FlameTexturePackModel.h"

#include "components/GameInstance.h"
#include "components/PackProfile.h"
#include "platforms/FlameAPI.h"
#include "resources/ResourceFolderModel.h"

namespace ResourceDownload {

FlameTexturePackModel::FlameTexturePackModel(ResourceFolderModel* packs)
    : TexturePackResourceModel(packs, &FlameAPI::get(), QStringLiteral("Flame"), QStringLiteral("FlameMods"))
{
}

bool FlameTexturePackModel::optedOut(const ModPlatform::IndexedVersion& version) const
{
    // CurseForge gives no address when the author has not allowed downloads by other programs.
    return version.downloadUrl.isEmpty();
}

ResourceAPI::SearchArgs FlameTexturePackModel::createSearchArguments()
{
    ResourceAPI::SearchArgs args = TexturePackResourceModel::createSearchArguments();
    const GameInstance* instance = baseFolderModel() ? baseFolderModel()->instance() : nullptr;
    const QString game = instance ? instance->getPackProfile()->getComponentVersion(QStringLiteral("net.minecraft")) : QString();
    // Replaces whatever versions the base class chose, so the search is bound to the instance's
    // own.
    args.versions = std::vector<Version>{Version(game)};
    return args;
}

ResourceAPI::VersionSearchArgs FlameTexturePackModel::createVersionsArguments(const QModelIndex& index)
{
    ResourceAPI::VersionSearchArgs args = TexturePackResourceModel::createVersionsArguments(index);
    // Lifts the game version limit, so a pack's files are requested whatever version they name.
    args.mcVersions.reset();
    return args;
}

}  // namespace ResourceDownload
