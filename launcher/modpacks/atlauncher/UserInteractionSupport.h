#pragma once

// What the ATLauncher installer asks the user.

#include "meta/VersionList.h"
#include "modpacks/atlauncher/PackVersion.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace ATLauncher {

// What the ATLauncher installer asks the user while it runs; each call waits for the answer.
class UserInteractionSupport {
public:
    // The names of the optional mods to install; no value when the user cancelled, which aborts the install.
    virtual std::optional<QStringList> chooseOptionalMods(const PackVersion& version, QList<VersionMod> mods) = 0;
    // The descriptor of the loader version chosen from the list, shown for that game version (all of them
    // for an empty one); empty when none was chosen.
    virtual QString chooseVersion(Meta::VersionList::Ptr versionList, QString minecraftVersion) = 0;
    // Shows the pack version's install or update message and returns once the user has read it.
    virtual void displayMessage(QString message) = 0;

    virtual ~UserInteractionSupport() = default;
};

}  // namespace ATLauncher
