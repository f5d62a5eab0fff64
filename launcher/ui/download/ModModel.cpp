#include "ModModel.h"

#include "components/PackProfile.h"
#include "instances/MinecraftInstance.h"

namespace ResourceDownload {

namespace {

using ModPlatform::Side;

// A filter side of none or both, and a project side of none or both, set no condition.
bool sideFits(quint8 filterSide, Side side)
{
    if (filterSide == quint8(Side::CLIENT))
        return side != Side::SERVER;
    if (filterSide == quint8(Side::SERVER))
        return side != Side::CLIENT;
    return true;
}

template <typename T>
std::optional<T> unlessEmpty(const T& list)
{
    return list.empty() ? std::nullopt : std::optional<T>(list);
}

}  // namespace

ModModel::ModModel(BaseInstance& instance,
                   ResourceFolderModel* packs,
                   const ResourceAPI* api,
                   const QString& debugName,
                   QString metaEntryBase)
    : ResourceModel(packs, api),
      m_baseInstance(instance),
      m_debugName(debugName + QStringLiteral(" (Model)")),
      m_metaEntryBase(std::move(metaEntryBase))
{
}

QSet<ModLoaderType> ModModel::effectiveLoaders() const
{
    if (m_filter && !m_filter->loaders.isEmpty())
        return m_filter->loaders;
    auto* instance = dynamic_cast<MinecraftInstance*>(&m_baseInstance);
    return instance ? instance->getPackProfile()->getSupportedModLoadersOrOverride() : QSet<ModLoaderType>();
}

ResourceAPI::SearchArgs ModModel::createSearchArguments()
{
    ResourceAPI::SearchArgs args = plainSearchArguments(ModPlatform::ResourceType::MOD);
    args.loaders = effectiveLoaders();
    args.versions = unlessEmpty(m_filter->versions);
    args.side = Side(m_filter->side);
    args.categoryIds = unlessEmpty(m_filter->categoryIds);
    args.openSource = m_filter->openSource;
    args.disclosures = QList<ResourceAPI::Disclosure>(m_filter->disclosures.begin(), m_filter->disclosures.end());
    return args;
}

ResourceAPI::VersionSearchArgs ModModel::createVersionsArguments(const QModelIndex& index)
{
    ResourceAPI::VersionSearchArgs args = plainVersionArguments(index, ModPlatform::ResourceType::MOD);
    args.mcVersions = unlessEmpty(m_filter->versions);
    args.loaders = effectiveLoaders();
    return args;
}

bool ModModel::checkFilters(ModPlatform::IndexedPack::Ptr pack)
{
    if (!m_filter)
        return true;
    if (m_filter->hideInstalled && isPackInstalled(pack))
        return false;
    return sideFits(m_filter->side, pack->side);
}

bool ModModel::checkVersionFilters(const ModPlatform::IndexedVersion& version)
{
    if (!m_filter)
        return true;
    if (optedOut(version))
        return false;
    const QSet<ModLoaderType> loaders = effectiveLoaders();
    if (!loaders.isEmpty() && !version.loaders.isEmpty() && !loaders.intersects(version.loaders))
        return false;
    if (!sideFits(m_filter->side, version.side))
        return false;
    const auto& releases = m_filter->releases;
    if (!releases.empty() && std::find(releases.begin(), releases.end(), version.versionType) == releases.end())
        return false;
    const auto& versions = m_filter->versions;
    return versions.empty() || std::any_of(versions.begin(), versions.end(), [&version](const Version& wanted) {
               return version.mcVersion.contains(wanted.toString(), Qt::CaseSensitive);
           });
}

}  // namespace ResourceDownload
