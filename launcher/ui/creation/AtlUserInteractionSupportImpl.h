#pragma once

#include "modpacks/atlauncher/UserInteractionSupport.h"

#include <QPointer>
#include <QWidget>

// The ATLauncher installer's questions as modal dialogs over the page that made the install.
class AtlUserInteractionSupportImpl : public ATLauncher::UserInteractionSupport {
public:
    explicit AtlUserInteractionSupportImpl(QWidget* parent);

    std::optional<QStringList> chooseOptionalMods(const ATLauncher::PackVersion& version, QList<ATLauncher::VersionMod> mods) override;
    // Preselects the first recommended version made for the game version; a dialog closed in any way
    // answers the version current then.
    QString chooseVersion(Meta::VersionList::Ptr versionList, QString minecraftVersion) override;
    void displayMessage(QString message) override;

private:
    QPointer<QWidget> m_parent;
};
