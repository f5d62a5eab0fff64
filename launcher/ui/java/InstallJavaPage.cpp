/*
 * Couples two choosers: picking a major on the left builds the list of its runtimes on the right.
 * The majors are taken from the metadata index when the page is first opened, not when it is
 * constructed. The recommendation flag and the recommended majors may arrive in either order, as
 * each setter rebuilds the filter from both.
 */
#include "ui/java/InstallJavaPage.h"

#include <QDialog>
#include <QTreeView>

#include "app/Application.h"
#include "java/VersionList.h"
#include "meta/Index.h"
#include "meta/VersionList.h"
#include "ui/framework/BasePageContainer.h"
#include "ui/framework/VersionSelectWidget.h"
#include "utils/Filters.h"

namespace Java {

InstallJavaPage::InstallJavaPage(QString uid, QString iconName, QString displayName)
    : m_uid(std::move(uid)),
      m_iconName(std::move(iconName)),
      m_displayName(std::move(displayName)),
      m_layout(new QHBoxLayout(this)),
      m_majorChooser(new VersionSelectWidget(this)),
      m_runtimeChooser(new VersionSelectWidget(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(m_majorChooser, 1);
    m_layout->addWidget(m_runtimeChooser, 4);

    const QString loadError = tr("Couldn't load or download the Java version lists!");
    m_majorChooser->setEmptyString(tr("No Java versions are currently available in the meta."));
    m_majorChooser->setEmptyErrorString(loadError);
    m_runtimeChooser->setEmptyString(tr("No Java versions are currently available for your OS."));
    m_runtimeChooser->setEmptyErrorString(loadError);

    // Slots run in the order they were connected. Listeners of selectionChanged read the runtime
    // chooser, so setSelectedVersion has to come first and give it the new major's list.
    connect(m_majorChooser, &VersionSelectWidget::selectedVersionChanged, this, &InstallJavaPage::setSelectedVersion);
    connect(m_majorChooser, &VersionSelectWidget::selectedVersionChanged, this, &InstallJavaPage::selectionChanged);
    connect(m_runtimeChooser, &VersionSelectWidget::selectedVersionChanged, this, &InstallJavaPage::selectionChanged);
}

InstallJavaPage::~InstallJavaPage() = default;

void InstallJavaPage::openedImpl()
{
    // The flag is set only after a list was found, so a failed lookup is tried again at the next
    // opening.
    if (m_loaded)
        return;
    m_majors = launcherApplication()->metadataIndex()->get(m_uid);
    if (!m_majors)
        return;
    m_majors->setProvidedRoles({BaseVersionList::JavaMajorRole, BaseVersionList::RecommendedRole, BaseVersionList::VersionPointerRole});
    m_majorChooser->initialize(m_majors.get(), false);
    m_loaded = true;
}

void InstallJavaPage::setParentContainer(BasePageContainer* container)
{
    BasePage::setParentContainer(container);
    // The container must itself be a widget. When its parent is a dialog, a double click on a
    // runtime accepts that dialog; otherwise nothing is connected.
    auto* dialog = qobject_cast<QDialog*>(dynamic_cast<QWidget*>(container)->parentWidget());
    if (dialog)
        connect(m_runtimeChooser->view(), &QAbstractItemView::doubleClicked, dialog, &QDialog::accept);
}

void InstallJavaPage::setSelectedVersion(const BaseVersion::Ptr& version)
{
    auto major = std::dynamic_pointer_cast<Meta::Version>(version);
    if (!major)
        return;
    // The old list is released only after the chooser has moved to the new one, and through
    // deleteLater(), so that it outlives the signal handling in progress.
    auto* previous = m_runtimes;
    m_runtimes = new Java::VersionList(major, this);
    m_runtimeChooser->initialize(m_runtimes);
    m_runtimeChooser->selectCurrent();
    if (previous)
        previous->deleteLater();
}

void InstallJavaPage::setRecommendedMajors(const QStringList& majors)
{
    m_recommendedMajors = majors;
    recommendedFilterChanged();
}

void InstallJavaPage::setRecommend(bool recommend)
{
    m_recommend = recommend;
    recommendedFilterChanged();
}

void InstallJavaPage::recommendedFilterChanged()
{
    // With the flag off the filter is built from an empty list, the same as when no majors have
    // been set.
    m_majorChooser->setFilter(BaseVersionList::JavaMajorRole, Filters::equalsAny(m_recommend ? m_recommendedMajors : QStringList()));
}

}  // namespace Java
