/*
 * Puts an ATLauncher install's questions to the user. Each method opens one dialog and blocks in
 * exec() until it is closed, so the installer gets the answer as a plain return value. No state is
 * kept between calls except the parent widget.
 */
#include "ui/creation/AtlUserInteractionSupportImpl.h"

#include "meta/BaseVersionList.h"
#include "meta/Version.h"
#include "ui/creation/AtlOptionalModDialog.h"
#include "ui/creation/AtlOptionalModListModel.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/framework/VersionSelectDialog.h"

namespace {

// Whether the version is made for the game version: the equals of its first "net.minecraft" requirement.
bool isFor(const Meta::Version& version, const QString& minecraftVersion)
{
    // The first "net.minecraft" requirement decides, and later ones are not looked at. With equals
    // "1.20.1" the version fits "1.20.1" but not "1.20".
    for (const Meta::Require& require : version.requiredSet()) {
        if (require.uid == QLatin1String("net.minecraft"))
            return require.equals == minecraftVersion;
    }
    // A version that names no game version is made for none.
    return false;
}

}  // namespace

AtlUserInteractionSupportImpl::AtlUserInteractionSupportImpl(QWidget* parent) : m_parent(parent) {}

std::optional<QStringList> AtlUserInteractionSupportImpl::chooseOptionalMods(const ATLauncher::PackVersion& version,
                                                                             QList<ATLauncher::VersionMod> mods)
{
    AtlOptionalModDialog dialog(m_parent, version, std::move(mods));
    // Cancelling gives nullopt, which differs from accepting with an empty list of mods.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.model()->getResult();
}

QString AtlUserInteractionSupportImpl::chooseVersion(Meta::VersionList::Ptr versionList, QString minecraftVersion)
{
    VersionSelectDialog dialog(versionList.get(), QStringLiteral("Choose Version"), m_parent, false);
    if (!minecraftVersion.isEmpty()) {
        // Without a game version no filter is set, and the text for an empty list names none.
        dialog.setExactFilter(BaseVersionList::ParentGameVersionRole, minecraftVersion);
        dialog.setEmptyString(QObject::tr("No versions are currently available for Minecraft %1").arg(minecraftVersion));
    } else {
        dialog.setEmptyString(QObject::tr("No versions are currently available"));
    }
    dialog.setEmptyErrorString(QObject::tr("Couldn't load or download the version lists!"));

    for (const Meta::Version::Ptr& version : versionList->versions()) {
        // The filter above belongs to the dialog, while this loop walks the unfiltered list, so
        // the game version is tested again here.
        if (!minecraftVersion.isEmpty() && !isFor(*version, minecraftVersion))
            continue;
        if (version->isRecommended()) {
            dialog.setCurrentVersion(version->descriptor());
            break;
        }
    }

    dialog.exec();
    const BaseVersion::Ptr chosen = dialog.selectedVersion();
    // An empty string means that no version was selected.
    return chosen ? chosen->descriptor() : QString();
}

void AtlUserInteractionSupportImpl::displayMessage(QString message)
{
    CustomMessageBox::selectable(m_parent, QObject::tr("Installing"), message, QMessageBox::Information, QMessageBox::Ok)->exec();
}
