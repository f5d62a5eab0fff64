/*
 * Builds a new instance in the staging folder: its settings file first, then its component list
 * with the game version and an optional loader, then its name and icon. Once these are saved, the
 * instance is handed to downloadFiles().
 */
#include "instances/VanillaCreationTask.h"

#include "components/PackProfile.h"
#include "filesystem/Paths.h"
#include "instances/MinecraftInstance.h"
#include "settings/INISettingsObject.h"

VanillaCreationTask::VanillaCreationTask(BaseVersion::Ptr version) : m_version(std::move(version)) {}

VanillaCreationTask::VanillaCreationTask(BaseVersion::Ptr version, QString loader, BaseVersion::Ptr loaderVersion)
    : m_version(std::move(version)), m_usingLoader(true), m_loader(std::move(loader)), m_loaderVersion(std::move(loaderVersion))
{
}

VanillaCreationTask::~VanillaCreationTask() = default;

void VanillaCreationTask::executeTask()
{
    setStatus(tr("Creating instance from version %1").arg(m_version->name()));

    auto settings = std::make_unique<INISettingsObject>(FS::PathCombine(stagingPath(), QStringLiteral("instance.cfg")));
    // Taken before the move, which leaves the unique_ptr empty; saving is suspended and resumed
    // through it.
    SettingsObject* instanceSettings = settings.get();
    m_instance = std::make_unique<MinecraftInstance>(globalSettings(), std::move(settings), stagingPath());
    instanceSettings->suspendSave();

    PackProfile* components = m_instance->getPackProfile();
    components->buildingFromScratch();
    components->setComponentVersion(QStringLiteral("net.minecraft"), m_version->descriptor(), true);
    if (m_usingLoader)
        components->setComponentVersion(m_loader, m_loaderVersion->descriptor());

    m_instance->setName(name());
    m_instance->setIconKey(iconKey());
    components->saveNow();
    instanceSettings->resumeSave();

    // The instance is a member, so the pointer passed here stays valid after this method returns.
    downloadFiles(m_instance.get());
}
