#pragma once

// A Fabric instance of the game 1.20.1 over a folder, its components in memory only, for the benchmarks that
// check a big instance's mods.

#include <QString>

#include <memory>

#include "app/Application.h"
#include "components/Component.h"
#include "components/PackProfile.h"
#include "instances/MinecraftInstance.h"
#include "settings/INISettingsObject.h"
#include "versionfiles/VersionFile.h"

namespace BenchSupport {

inline std::unique_ptr<MinecraftInstance> makeFabricInstance(Application& app, const QString& root)
{
    auto instance = std::make_unique<MinecraftInstance>(app.settings(),
                                                        std::make_unique<INISettingsObject>(root + QStringLiteral("/instance.cfg")), root);
    PackProfile* profile = instance->getPackProfile();
    for (const auto& [uid, version] : {std::pair{QStringLiteral("net.minecraft"), QStringLiteral("1.20.1")},
                                       std::pair{QStringLiteral("net.fabricmc.fabric-loader"), QStringLiteral("0.15.0")}}) {
        auto file = std::make_shared<VersionFile>();
        file->uid = uid;
        file->version = version;
        profile->appendComponent(makeShared<Component>(profile, uid, file));
    }
    return instance;
}

}  // namespace BenchSupport
