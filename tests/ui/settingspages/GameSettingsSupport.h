#pragma once

// Instances for the game settings tests: a real game version in the data folder of the running application,
// with its component list loaded, and what its settings file holds.

#include "../../instances/RealGameInstance.h"
#include "SettingsPagesSupport.h"
#include "instances/InstanceList.h"

namespace SettingsPages {

// The component that gives an instance the quick-play start of a singleplayer world.
inline const QByteArray quickPlay = "{'uid': 'org.test.quickplay', '+traits': ['feature:is_quick_play_singleplayer']}";

// Writes the instance "Game" of 1.20.1 with the settings and components given, starts the services again and
// loads its component list.
inline MinecraftInstance* gameInstance(AppData& data, const QByteArray& config = {}, const QList<QByteArray>& components = {})
{
    if (!RealGame::writeInstance(data.path(QStringLiteral("instances/Game")), QStringLiteral("1.20.1"), config, components) ||
        !data.restart())
        return nullptr;
    auto* instance = qobject_cast<MinecraftInstance*>(launcherApplication()->instances()->getInstanceById(QStringLiteral("Game")));
    if (!instance || !instance->getPackProfile()->reload(Net::Mode::Offline))
        return nullptr;
    return instance;
}

// "instance.cfg" as the disk holds it.
inline QString instanceFile(const AppData& data)
{
    return QString::fromUtf8(data.read(QStringLiteral("instances/Game/instance.cfg")));
}

// Whether the instance's settings file stores the key.
inline bool stores(const AppData& data, const QString& key)
{
    return instanceFile(data).contains(QRegularExpression(QStringLiteral("(^|\\n)%1=").arg(QRegularExpression::escape(key))));
}

}  // namespace SettingsPages
