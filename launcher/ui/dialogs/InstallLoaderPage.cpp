/*
 * Lists one loader's versions that fit the instance's game version. The constructor only sets the
 * filters and the preselected version, while the list is fetched from the metadata index when the
 * page is first opened. Inside a dialog, a double click on a version counts as accepting it.
 */
#include "ui/dialogs/InstallLoaderPage.h"

#include "app/Application.h"
#include "components/PackProfile.h"
#include "meta/Index.h"
#include "meta/VersionList.h"
#include "ui/framework/BasePageContainer.h"

#include <QDialog>
#include <QTreeView>

namespace {

// No version carries it: a loader too new for the game lists nothing.
const QString noVersion = QStringLiteral("AAA");

}  // namespace

InstallLoaderPage::InstallLoaderPage(const QString& uid,
                                     const QString& iconName,
                                     const QString& name,
                                     const std::optional<Version>& minGameVersion,
                                     PackProfile* profile)
    : VersionSelectWidget(nullptr), m_uid(uid), m_iconName(iconName), m_name(name)
{
    const QString gameVersion = profile->getComponentVersion(QStringLiteral("net.minecraft"));
    setEmptyString(tr("No versions are currently available for Minecraft %1").arg(gameVersion));
    setExactIfPresentFilter(BaseVersionList::ParentGameVersionRole, gameVersion);
    // With a minimum of 1.14 and a game at 1.12.2 the comparison holds, and the list stays empty.
    // Without a minimum only the filter above applies.
    if (minGameVersion && Version(gameVersion) < *minGameVersion)
        setExactFilter(BaseVersionList::ParentGameVersionRole, noVersion);
    if (profile->getComponent(uid))
        setCurrentVersion(profile->getComponentVersion(uid));
}

QIcon InstallLoaderPage::icon() const
{
    return QIcon::fromTheme(m_iconName);
}

void InstallLoaderPage::openedImpl()
{
    if (m_loaded)
        return;
    const Meta::VersionList::Ptr list = launcherApplication()->metadataIndex()->get(m_uid);
    initialize(list.get());
    m_loaded = true;
}

void InstallLoaderPage::setParentContainer(BasePageContainer* container)
{
    BasePage::setParentContainer(container);
    // The container's parent widget is expected to be the dialog; with any other parent, a double
    // click gets no extra meaning.
    auto* widget = dynamic_cast<QWidget*>(container);
    auto* dialog = widget ? qobject_cast<QDialog*>(widget->parentWidget()) : nullptr;
    if (dialog)
        connect(view(), &QAbstractItemView::doubleClicked, dialog, &QDialog::accept);
}
