/*
 * Decides whether an instance gets a core mods page: it needs Forge and a game version released
 * before the cutoff date. That date is known only once the game component is loaded, so the
 * constructor triggers an offline load and asks the container to refresh when the task ends.
 */
#include "CoreModFolderPage.h"

#include "components/Component.h"
#include "components/PackProfile.h"
#include "instances/MinecraftInstance.h"
#include "meta/VersionFilterData.h"
#include "net/Mode.h"
#include "ui/framework/BasePageContainer.h"

#include <QDebug>

CoreModFolderPage::CoreModFolderPage(MinecraftInstance* instance, ModFolderModel* model, QWidget* parent)
    : ModFolderPage(instance, model, parent)
{
    PackProfile* profile = instance->getPackProfile();
    if (!profile)
        return;
    const auto game = profile->getComponent(QStringLiteral("net.minecraft"));
    // If the reload fails, the game component can stay unloaded, and shouldDisplay() then keeps
    // the page hidden.
    if (profile->getComponent(QStringLiteral("net.minecraftforge")) && game && !game->isLoaded()) {
        if (const auto result = profile->reload(Net::Mode::Offline); !result)
            qWarning() << "Failed to reload components:" << result.error();
    }
    // The page can only tell whether it is shown once the game component is loaded.
    if (const auto task = profile->getCurrentTask()) {
        connect(task.get(), &Task::finished, this, [this] {
            // Looked up when the task ends, because the page has no container yet while it is
            // being constructed.
            if (BasePageContainer* container = parentContainer())
                container->refreshContainer();
        });
        if (!task->isRunning())
            task->start();
    }
}

bool CoreModFolderPage::shouldDisplay() const
{
    PackProfile* profile = m_instance->getPackProfile();
    if (!profile || !profile->getComponent(QStringLiteral("net.minecraftforge")))
        return false;
    const auto game = profile->getComponent(QStringLiteral("net.minecraft"));
    if (!game || !game->isLoaded())
        return false;
    // The comparison is strict: a version released exactly at the cutoff does not show the page.
    return game->getReleaseDateTime() < g_VersionFilterData.coreModCutoffDate;
}
