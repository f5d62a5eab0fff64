#pragma once

#include "versionfiles/RuntimeContext.h"

#include <QString>

class PackProfile;
class SettingsObject;
namespace Meta {
class Index;
}

// The game instance as its component list, the game-file tasks and its content folders see it: its
// folders, its settings, whether it runs, its component list and the metadata index it resolves
// against. MinecraftInstance is the program's; a test gives its own. The owner tells its component list
// when the running state changes (PackProfile::disableInteraction).
class GameInstance {
public:
    virtual ~GameInstance() = default;

    virtual QString name() const = 0;
    virtual QString instanceRoot() const = 0;
    // The game's folder inside the instance folder.
    virtual QString gameRoot() const = 0;
    // The folder of the game's extra libraries, inside the game's folder.
    virtual QString libDir() const = 0;
    virtual QString jarModsDir() const = 0;
    // The instance's own library store, ending in "/".
    virtual QString getLocalLibraryPath() const = 0;
    virtual RuntimeContext runtimeContext() const = 0;
    // The instance's settings over the global ones.
    virtual SettingsObject* settings() = 0;
    // The global settings the instance's own lie over; null where the program keeps none.
    virtual SettingsObject* globalSettings() const { return nullptr; }
    virtual bool isRunning() const = 0;
    // Never null.
    virtual PackProfile* getPackProfile() const = 0;
    // The metadata index components resolve against; null where the program keeps none.
    virtual Meta::Index* metadataIndex() const = 0;
    // After the game version changed: when Java follows the game automatically, the instance's own Java
    // choice is dropped so a fitting one is picked again.
    virtual void dropJavaOverrideForAutomaticSwitch() = 0;
};
