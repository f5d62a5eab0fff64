#pragma once

#include "instances/BaseInstance.h"

// Stand-in for the game instance: the settings a launch reads ("Profiler", "AutoCloseConsole"); the
// component list, the game folders and the launch itself come with the instance store and the launch
// pipeline.
class MinecraftInstance : public BaseInstance {
    Q_OBJECT

public:
    MinecraftInstance(SettingsObject* globalSettings, std::unique_ptr<SettingsObject> settings, const QString& rootDir);

    bool canEdit() const override;
};
