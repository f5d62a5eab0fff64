/*
 * Restricts a resource pack search to old game versions, which may first have to be loaded. The
 * constructor starts the load, readyToSearch holds a search back while it runs, and endWait,
 * reached from the load's end or the time limit, lets the search go on. The argument methods then
 * add the versions if the list is there.
 */
#include "TexturePackResourceModel.h"

#include "app/Application.h"
#include "meta/Index.h"
#include "meta/VersionList.h"

namespace ResourceDownload {

namespace {

constexpr int maximumWaitMs = 4000;

// Filled once, from the first loaded list; every texture-pack model of the run shares it.
std::vector<Version> s_availableVersions;

const char* const fallbackMessage = "The version list could not be loaded. Falling back to showing all entries.";

}  // namespace

TexturePackResourceModel::TexturePackResourceModel(ResourceFolderModel* packs,
                                                   const ResourceAPI* api,
                                                   const QString& debugName,
                                                   QString metaEntryBase)
    : ResourcePackResourceModel(packs, api, debugName, std::move(metaEntryBase))
{
    m_waitLimit.setSingleShot(true);
    // Qt's default coarse timer may be off by 5 percent, which is 200 ms here.
    m_waitLimit.setTimerType(Qt::PreciseTimer);
    connect(&m_waitLimit, &QTimer::timeout, this, &TexturePackResourceModel::endWait);
    // Without an application the list stays null, and readyToSearch then answers true at once.
    if (Application* application = launcherApplication())
        m_versionList = application->metadataIndex()->get(QStringLiteral("net.minecraft"));
    if (m_versionList && !m_versionList->isLoaded()) {
        qDebug() << "Loading version list...";
        startVersionListLoad();
    }
}

TexturePackResourceModel::~TexturePackResourceModel() = default;

void TexturePackResourceModel::startVersionListLoad()
{
    // A load still under way is kept; one that has ended is replaced by a new task, so a failed
    // load can be tried again.
    if (m_versionListLoad && m_versionListLoad->isRunning())
        return;
    m_versionListLoad = m_versionList->getLoadTask(false);
    connect(m_versionListLoad.get(), &Task::finished, this, &TexturePackResourceModel::endWait);
    m_versionListLoad->start();
}

bool TexturePackResourceModel::readyToSearch()
{
    if (!s_availableVersions.empty() || !m_versionList || m_versionList->isLoaded())
        return true;
    switch (m_wait) {
        case Wait::Running:
            // The search now held back will take the newest term.
            return false;
        // Reached when the wait ended without a loaded list. It lets one search through and
        // resets, so a later search tries the load again.
        case Wait::Over:
            m_wait = Wait::None;
            return true;
        case Wait::None:
            break;
    }
    startVersionListLoad();
    // A load that ends inside start() calls endWait before the state is Running, where it is
    // ignored. Without this test the search would sit out the full time limit.
    if (m_versionListLoad->isFinished())
        return true;
    m_wait = Wait::Running;
    m_waitLimit.start(maximumWaitMs);
    return false;
}

void TexturePackResourceModel::endWait()
{
    // The timer and the load's end both lead here, and the first one wins. A load that ends while
    // no search is waiting changes nothing.
    if (m_wait != Wait::Running)
        return;
    m_waitLimit.stop();
    // Set before resuming, so that a readyToSearch call made by the resumed search gets true
    // instead of being held again.
    m_wait = Wait::Over;
    resumeSearch();
}

std::optional<std::vector<Version>> TexturePackResourceModel::availableVersions() const
{
    if (!m_versionList || !m_versionList->isLoaded()) {
        qCritical() << fallbackMessage;
        return std::nullopt;
    }
    if (s_availableVersions.empty()) {
        const Version newest(QStringLiteral("1.6"));
        for (const auto& version : m_versionList->versions()) {
            Version comparable = version->toComparableVersion();
            // 1.6 itself is kept.
            if (comparable <= newest)
                s_availableVersions.push_back(std::move(comparable));
        }
    }
    return s_availableVersions;
}

ResourceAPI::SearchArgs TexturePackResourceModel::createSearchArguments()
{
    ResourceAPI::SearchArgs args = ResourcePackResourceModel::createSearchArguments();
    args.versions = availableVersions();
    return args;
}

ResourceAPI::VersionSearchArgs TexturePackResourceModel::createVersionsArguments(const QModelIndex& index)
{
    ResourceAPI::VersionSearchArgs args = plainVersionArguments(index, ModPlatform::ResourceType::TEXTURE_PACK);
    if (m_versionList && m_versionList->isLoaded())
        args.mcVersions = s_availableVersions;
    else
        qCritical() << fallbackMessage;
    return args;
}

}  // namespace ResourceDownload
