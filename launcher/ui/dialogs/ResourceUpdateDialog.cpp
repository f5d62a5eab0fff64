#include "ResourceUpdateDialog.h"

#include "app/Application.h"
#include "components/PackProfile.h"
#include "instances/GetModDependenciesTask.h"
#include "instances/MinecraftInstance.h"
#include "platforms/Packwiz.h"
#include "resources/FlameCheckUpdate.h"
#include "resources/ModFolderModel.h"
#include "resources/ModrinthCheckUpdate.h"
#include "settings/SettingsObject.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/ProgressDialog.h"
#include "ui/framework/GuiUtil.h"
#include "utils/Json.h"

#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

ResourceUpdateDialog::Arguments s_lastArguments;

SettingsObject* settings()
{
    return launcherApplication()->settings();
}

QList<ModPlatform::IndexedVersionType> settingReleaseTypes()
{
    using Type = ModPlatform::IndexedVersionType;
    QList<Type> types;
    for (const QString& name : Json::toStringList(settings()->get(QStringLiteral("ModUpdateReleaseTypes")).toString())) {
        for (const Type type : {Type::Release, Type::Beta, Type::Alpha}) {
            if (name.compare(ModPlatform::indexedVersionTypeToString(type), Qt::CaseInsensitive) == 0)
                types.append(type);
        }
    }
    return types;
}

}  // namespace

ResourceUpdateDialog::Arguments ResourceUpdateDialog::lastArguments()
{
    return s_lastArguments;
}

ResourceUpdateDialog::ResourceUpdateDialog(QWidget* parent,
                                           MinecraftInstance* instance,
                                           ResourceFolderModel* model,
                                           QList<Resource*>& candidates,
                                           bool includeDependencies,
                                           QSet<ModLoaderType> loaders,
                                           QList<ModPlatform::IndexedVersionType> releaseTypes)
    : QDialog(parent),
      m_instance(instance),
      m_model(model),
      m_includeDependencies(includeDependencies),
      m_loaders(std::move(loaders)),
      m_releaseTypes(std::move(releaseTypes)),
      m_list(new QTreeWidget(this))
{
    s_lastArguments = {int(candidates.size()), m_includeDependencies, m_loaders, m_releaseTypes};
    for (Resource* candidate : candidates) {
        const auto metadata = candidate->metadata();
        if (!metadata)
            continue;
        if (metadata->provider == ModPlatform::ResourceProvider::FLAME)
            m_flameCandidates.append(candidate);
        else
            m_modrinthCandidates.append(candidate);
    }

    setWindowTitle(tr("Confirm resources to update"));
    resize(700, 400);
    m_list->setObjectName(QStringLiteral("updateList"));
    m_list->setHeaderLabels({tr("Name"), tr("Installed"), tr("Update")});
    m_list->setRootIsDecorated(false);
    auto* layout = new QVBoxLayout;
    layout->addWidget(m_list);
    GuiUtil::layOutWithOkCancel(this, layout);
}

ResourceUpdateDialog::~ResourceUpdateDialog() = default;

std::vector<ModPlatform::IndexedVersionType> ResourceUpdateDialog::releaseTypes() const
{
    const auto types = m_releaseTypes.isEmpty() ? settingReleaseTypes() : m_releaseTypes;
    return {types.begin(), types.end()};
}

void ResourceUpdateDialog::checkCandidates()
{
    std::vector<Version> gameVersions;
    if (PackProfile* profile = m_instance->getPackProfile())
        gameVersions.emplace_back(profile->getComponentVersion(QStringLiteral("net.minecraft")));

    QList<ModPlatform::PackDependency::Ptr> found;
    const auto check = [&](QList<Resource*>& candidates, auto* task) {
        std::unique_ptr<CheckUpdateTask> owned(task);
        if (candidates.isEmpty())
            return true;
        if (!runCheck(task))
            return false;
        for (auto& update : task->getUpdates())
            addRow(update.name, update.oldVersion, update.newVersion, update.download);
        found.append(task->getDependencies());
        return true;
    };
    const bool checked =
        check(m_modrinthCandidates, new ModrinthCheckUpdate(m_modrinthCandidates, gameVersions, m_loaders, m_model, releaseTypes())) &&
        check(m_flameCandidates, new FlameCheckUpdate(m_flameCandidates, gameVersions, m_loaders, m_model, releaseTypes()));
    if (!checked) {
        m_aborted = true;
        return;
    }
    if (!m_failures.isEmpty()) {
        CustomMessageBox::selectable(this, tr("Failed to check for updates"), m_failures.join(QStringLiteral("\n")), QMessageBox::Warning,
                                     QMessageBox::Ok, QMessageBox::NoButton, nullptr, Qt::PlainText)
            ->exec();
    }

    auto* mods = qobject_cast<ModFolderModel*>(m_model);
    if (m_includeDependencies && mods && !settings()->get(QStringLiteral("ModDependenciesDisabled")).toBool()) {
        GetModDependenciesTask dependencies(m_instance, mods, found);
        bool aborted = false;
        connect(&dependencies, &Task::aborted, this, [&aborted] { aborted = true; });
        ProgressDialog progress(this);
        progress.execWithTask(&dependencies);
        if (aborted) {
            m_aborted = true;
            return;
        }
        for (const auto& dependency : dependencies.pendingDependencies()) {
            addRow(dependency->pack->name, tr("Not installed"), dependency->version.version,
                   makeShared<ResourceDownloadTask>(dependency->pack, dependency->version, m_model, true, QStringLiteral("dependency")));
        }
    }
    m_noUpdates = m_downloads.isEmpty();
}

bool ResourceUpdateDialog::runCheck(CheckUpdateTask* check)
{
    connect(check, &CheckUpdateTask::checkFailed, this, [this](Resource* resource, const QString& reason) {
        m_failures.append(QStringLiteral("%1: %2").arg(resource->name(), reason));
    });
    bool aborted = false;
    connect(check, &Task::aborted, this, [&aborted] { aborted = true; });
    connect(check, &Task::failed, this, [this](const QString& reason) { m_failures.append(reason); });
    ProgressDialog progress(this);
    progress.execWithTask(check);
    return !aborted;
}

void ResourceUpdateDialog::addRow(const QString& name,
                                  const QString& oldVersion,
                                  const QString& newVersion,
                                  ResourceDownloadTask::Ptr download)
{
    auto* row = new QTreeWidgetItem(m_list, {name, oldVersion, newVersion});
    row->setCheckState(0, Qt::Checked);
    m_downloads.append(std::move(download));
}

QList<ResourceDownloadTask::Ptr> ResourceUpdateDialog::getTasks() const
{
    QList<ResourceDownloadTask::Ptr> tasks;
    for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
        if (m_list->topLevelItem(row)->checkState(0) == Qt::Checked)
            tasks.append(m_downloads.at(row));
    }
    return tasks;
}
