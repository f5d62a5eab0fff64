#include "ResourceDownloadDialog.h"

#include "DataPackResourcePage.h"
#include "FlameResourcePages.h"
#include "ModPage.h"
#include "ModrinthResourcePages.h"
#include "ResourcePackResourcePage.h"
#include "ResourcePage.h"
#include "ShaderPackResourcePage.h"
#include "TexturePackResourcePage.h"
#include "app/Application.h"
#include "components/PackProfile.h"
#include "instances/MinecraftInstance.h"
#include "platforms/FlameAPI.h"
#include "platforms/ModrinthAPI.h"
#include "platforms/Packwiz.h"
#include "platforms/ProviderCapabilities.h"
#include "resources/DataPackFolderModel.h"
#include "resources/ModFolderModel.h"
#include "resources/ResourcePackFolderModel.h"
#include "resources/ShaderPackFolderModel.h"
#include "resources/TexturePackFolderModel.h"
#include "settings/SettingsObject.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/ProgressDialog.h"
#include "ui/dialogs/ReviewMessageBox.h"
#include "ui/framework/PageContainer.h"
#include "ui/framework/PageView.h"

#include <QPointer>
#include <QPushButton>

namespace ResourceDownload {

namespace {

SettingsObject* settings()
{
    return launcherApplication()->settings();
}

bool hasFlame()
{
    return launcherApplication()->capabilities().testFlag(Application::SupportsFlame);
}

// The dialog of a pack kind: Modrinth's page, then CurseForge's while there is a key.
template <typename Page>
ResourceDownloadDialog* packDialog(QWidget* parent,
                                   ResourceFolderModel* baseModel,
                                   MinecraftInstance* instance,
                                   bool suppressInitialSearch,
                                   const QString& type,
                                   const QString& geometryKey,
                                   Page* (*modrinth)(ResourceDownloadDialog*, BaseInstance&),
                                   Page* (*flame)(ResourceDownloadDialog*, BaseInstance&))
{
    auto* dialog = new ResourceDownloadDialog(parent, baseModel, instance, type, geometryKey);
    QList<Page*> pages{modrinth(dialog, *instance)};
    if (hasFlame())
        pages.append(flame(dialog, *instance));
    QList<BasePage*> basePages;
    for (Page* page : pages) {
        page->setSuppressInitialSearch(suppressInitialSearch);
        basePages.append(page);
    }
    dialog->initPages(basePages);
    return dialog;
}

}  // namespace

ResourceDownloadDialog* ResourceDownloadDialog::createMod(QWidget* parent,
                                                          ResourceFolderModel* baseModel,
                                                          MinecraftInstance* instance,
                                                          bool suppressInitialSearch)
{
    // The pages ask which projects are installed, so every folder is read first. Without global data
    // packs the instance has no data-pack folder.
    for (ResourceFolderModel* folder : instance->resourceLists()) {
        if (folder && folder->rowCount() == 0)
            folder->startWatching();
    }
    const QSet<ModLoaderType> loaders = instance->getPackProfile()->getSupportedModLoadersOrOverride();
    const auto anySupported = [&loaders](const ResourceAPI& api) {
        return std::any_of(loaders.begin(), loaders.end(), [&api](ModLoaderType loader) { return api.supportsModLoader(loader); });
    };

    auto* dialog = new ResourceDownloadDialog(parent, baseModel, instance, tr("mods"), QStringLiteral("ModDownloadGeometry"));
    QList<BasePage*> pages;
    if (anySupported(ModrinthAPI::get()))
        pages.append(Modrinth::createModPage(dialog, *instance));
    if (hasFlame() && anySupported(FlameAPI::get()))
        pages.append(Flame::createModPage(dialog, *instance));
    for (BasePage* page : pages)
        static_cast<ResourcePage*>(page)->setSuppressInitialSearch(suppressInitialSearch);
    dialog->initPages(pages);
    return dialog;
}

ResourceDownloadDialog* ResourceDownloadDialog::createResourcePack(QWidget* parent,
                                                                   ResourceFolderModel* baseModel,
                                                                   MinecraftInstance* instance,
                                                                   bool suppressInitialSearch)
{
    return packDialog(parent, baseModel, instance, suppressInitialSearch, tr("resource packs"), QStringLiteral("RPDownloadGeometry"),
                      &Modrinth::createResourcePackResourcePage, &Flame::createResourcePackResourcePage);
}

ResourceDownloadDialog* ResourceDownloadDialog::createTexturePack(QWidget* parent,
                                                                  ResourceFolderModel* baseModel,
                                                                  MinecraftInstance* instance,
                                                                  bool suppressInitialSearch)
{
    return packDialog(parent, baseModel, instance, suppressInitialSearch, tr("texture packs"), QStringLiteral("TPDownloadGeometry"),
                      &Modrinth::createTexturePackResourcePage, &Flame::createTexturePackResourcePage);
}

ResourceDownloadDialog* ResourceDownloadDialog::createShaderPack(QWidget* parent,
                                                                 ResourceFolderModel* baseModel,
                                                                 MinecraftInstance* instance,
                                                                 bool suppressInitialSearch)
{
    return packDialog(parent, baseModel, instance, suppressInitialSearch, tr("shader packs"), QStringLiteral("ShaderDownloadGeometry"),
                      &Modrinth::createShaderPackResourcePage, &Flame::createShaderPackResourcePage);
}

ResourceDownloadDialog* ResourceDownloadDialog::createDataPack(QWidget* parent,
                                                               ResourceFolderModel* baseModel,
                                                               MinecraftInstance* instance,
                                                               bool suppressInitialSearch)
{
    return packDialog(parent, baseModel, instance, suppressInitialSearch, tr("data packs"), QStringLiteral("DataPackDownloadGeometry"),
                      &Modrinth::createDataPackResourcePage, &Flame::createDataPackResourcePage);
}

ResourceDownloadDialog::ResourceDownloadDialog(QWidget* parent,
                                               ResourceFolderModel* baseModel,
                                               MinecraftInstance* instance,
                                               QString resourceType,
                                               QString geometryKey)
    : QDialog(parent),
      m_baseModel(baseModel),
      m_buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help),
      m_verticalLayout(this),
      m_instance(instance),
      m_resourceType(std::move(resourceType)),
      m_geometryKey(std::move(geometryKey))
{
    setObjectName(QStringLiteral("ResourceDownloadDialog"));
    if (parent)
        resize(std::max(400, int(0.5 * parent->width())), std::max(400, int(0.75 * parent->height())));
    else
        resize(400, 400);
    setWindowIcon(QIcon::fromTheme(QStringLiteral("new")));
    m_buttons.setContentsMargins(0, 0, 6, 6);

    QPushButton* ok = m_buttons.button(QDialogButtonBox::Ok);
    ok->setEnabled(false);
    ok->setDefault(true);
    ok->setAutoDefault(true);
    ok->setText(tr("Review and confirm"));
    ok->setShortcut(tr("Ctrl+Return"));
    for (const auto which : {QDialogButtonBox::Cancel, QDialogButtonBox::Help}) {
        QPushButton* button = m_buttons.button(which);
        button->setDefault(false);
        button->setAutoDefault(false);
    }
    m_buttons.button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    m_buttons.button(QDialogButtonBox::Help)->setText(tr("Help"));

    setWindowModality(Qt::WindowModal);
    setWindowTitle(dialogTitle());
}

QString ResourceDownloadDialog::dialogTitle()
{
    return tr("Download %1").arg(m_resourceType);
}

void ResourceDownloadDialog::initPages(QList<BasePage*> pages)
{
    m_pages = std::move(pages);
    initializeContainer();
    connectButtons();
    if (!m_geometryKey.isEmpty())
        restoreGeometry(QByteArray::fromBase64(settings()->get(m_geometryKey).toString().toUtf8()));
}

void ResourceDownloadDialog::initializeContainer()
{
    m_verticalLayout.setContentsMargins(0, 0, 0, 0);
    m_container = new PageContainer(this, {}, this);
    m_container->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_container->layout()->setContentsMargins(0, 0, 0, 0);
    m_verticalLayout.addWidget(m_container);
    m_container->addButtons(&m_buttons);
    connect(m_container, &PageContainer::selectedPageChanged, this, &ResourceDownloadDialog::selectedPageChanged);
}

void ResourceDownloadDialog::connectButtons()
{
    QPushButton* ok = m_buttons.button(QDialogButtonBox::Ok);
    ok->setToolTip(
        tr("Opens a new popup to review your selected %1 and confirm your selection. Shortcut: Ctrl+Return").arg(m_resourceType));
    connect(ok, &QPushButton::clicked, this, &ResourceDownloadDialog::confirm);
    connect(m_buttons.button(QDialogButtonBox::Cancel), &QPushButton::clicked, this, &ResourceDownloadDialog::reject);
    connect(m_buttons.button(QDialogButtonBox::Help), &QPushButton::clicked, m_container, &PageContainer::help);
}

QList<ResourcePage*> ResourceDownloadDialog::resourcePages() const
{
    QList<ResourcePage*> pages;
    for (BasePage* page : m_pages) {
        if (auto* resourcePage = dynamic_cast<ResourcePage*>(page))
            pages.append(resourcePage);
    }
    return pages;
}

QList<DownloadTaskPtr> ResourceDownloadDialog::getTasks() const
{
    QList<DownloadTaskPtr> tasks;
    for (ResourcePage* page : resourcePages())
        tasks.append(page->selectedPacks());
    return tasks;
}

void ResourceDownloadDialog::setButtonStatus()
{
    m_buttons.button(QDialogButtonBox::Ok)->setEnabled(!getTasks().isEmpty());
}

ResourceFolderModel* ResourceDownloadDialog::folderFor(ModPlatform::ResourceType type) const
{
    if (!m_instance)
        return nullptr;
    using Type = ModPlatform::ResourceType;
    switch (type) {
        case Type::MOD:
            return m_instance->loaderModList();
        case Type::RESOURCE_PACK:
            return m_instance->resourcePackList();
        case Type::SHADER_PACK:
            return m_instance->shaderPackList();
        case Type::DATA_PACK:
            return m_instance->dataPackList();
        case Type::TEXTURE_PACK:
            return m_instance->texturePackList();
        default:
            return nullptr;
    }
}

void ResourceDownloadDialog::addResource(ModPlatform::IndexedPack::Ptr pack,
                                         ModPlatform::IndexedVersion& version,
                                         QString downloadReason,
                                         QString dependentOn)
{
    for (ResourcePage* page : resourcePages())
        page->removeResourceFromPage(pack->name);
    setButtonStatus();

    ResourceFolderModel* folder = m_baseModel;
    ResourceFolderModel* kindFolder = folderFor(pack->resourceType);
    if (kindFolder && (!folder || kindFolder->id() != folder->id()))
        folder = kindFolder;

    if (auto* page = dynamic_cast<ResourcePage*>(m_container->selectedPage()))
        page->addResourceToPage(pack, version, folder, std::move(downloadReason), std::move(dependentOn));
    setButtonStatus();
}

void ResourceDownloadDialog::removeResource(const QString& name)
{
    for (ResourcePage* page : resourcePages())
        page->removeResourceFromPage(name);
    setButtonStatus();
}

void ResourceDownloadDialog::selectedPageChanged(BasePage* previous, BasePage* selected)
{
    if (!previous)
        return;
    auto* previousPage = dynamic_cast<ResourcePage*>(previous);
    if (!previousPage) {
        qCritical().noquote() << "Page '" + previous->displayName() + "' in ResourceDownloadDialog is not a ResourcePage!";
        return;
    }
    if (auto* selectedPage = dynamic_cast<ResourcePage*>(selected))
        selectedPage->setSearchTerm(previousPage->getSearchTerm());
}

std::shared_ptr<GetModDependenciesTask> ResourceDownloadDialog::getModDependenciesTask()
{
    if (settings()->get(QStringLiteral("ModDependenciesDisabled")).toBool())
        return nullptr;
    auto* mods = qobject_cast<ModFolderModel*>(m_baseModel);
    if (!mods)
        return nullptr;
    QList<std::shared_ptr<GetModDependenciesTask::PackDependency>> selected;
    for (const DownloadTaskPtr& task : getTasks())
        selected.append(std::make_shared<GetModDependenciesTask::PackDependency>(task->getPack(), task->getVersion()));
    return std::shared_ptr<GetModDependenciesTask>(new GetModDependenciesTask(m_instance, mods, selected),
                                                   [](GetModDependenciesTask* task) { task->deleteLater(); });
}

void ResourceDownloadDialog::confirm()
{
    auto* review = ReviewMessageBox::create(this, tr("Confirm %1 to download").arg(m_resourceType));
    review->retranslateUi(m_resourceType);

    QHash<QString, GetModDependenciesTask::PackDependencyExtraInfo> extraInfo;
    QStringList addedDependencies;
    if (const auto task = getModDependenciesTask()) {
        connect(task.get(), &Task::failed, this, [this](const QString& reason) {
            CustomMessageBox::selectable(this, tr("Error"), reason, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::NoButton, nullptr,
                                         Qt::PlainText)
                ->exec();
        });
        connect(task.get(), &Task::succeeded, this, [this, weak = std::weak_ptr<GetModDependenciesTask>(task)] {
            const auto task = weak.lock();
            if (!task || task->warnings().isEmpty())
                return;
            CustomMessageBox::selectable(this, tr("Warnings"),
                                         task->warnings().join(QStringLiteral("\n")) + tr("\nThe mod may not work correctly without it."),
                                         QMessageBox::Warning, QMessageBox::Ok, QMessageBox::NoButton, nullptr, Qt::PlainText)
                ->exec();
        });

        ProgressDialog progress(this);
        progress.showSkipButton(QCoreApplication::translate("ProgressDialog", "Abort"));
        progress.setWindowTitle(tr("Checking for dependencies..."));
        if (!progress.execWithTask(task.get())) {
            QMetaObject::invokeMethod(this, &ResourceDownloadDialog::reject, Qt::QueuedConnection);
            return;
        }
        extraInfo = task->getExtraInfo();
        for (const auto& dependency : task->pendingDependencies()) {
            const auto info = extraInfo.value(dependency->pack->addonId.toString());
            addResource(dependency->pack, dependency->version, QStringLiteral("dependency"), info.requiredByVersionIds.value(0));
            addedDependencies.append(dependency->pack->name);
        }
    }

    QList<DownloadTaskPtr> tasks = getTasks();
    std::sort(tasks.begin(), tasks.end(), [](const DownloadTaskPtr& a, const DownloadTaskPtr& b) {
        return QString::compare(a->getName(), b->getName(), Qt::CaseInsensitive) < 0;
    });
    for (const DownloadTaskPtr& task : tasks) {
        const auto info = extraInfo.value(task->getPack()->addonId.toString());
        const char* provider = ModPlatform::ProviderCapabilities::name(task->getPack()->provider);
        review->appendResource({task->getName(), task->getFilename(), provider ? QString::fromLatin1(provider) : QString(),
                                info.requiredByNames, ModPlatform::indexedVersionTypeToString(task->getVersion().versionType),
                                !info.possiblyInstalled});
    }

    if (review->exec() == QDialog::Accepted) {
        const QStringList deselected = review->deselectedResources();
        for (ResourcePage* page : resourcePages()) {
            for (const QString& name : deselected)
                page->removeResourceFromPage(name);
        }
        accept();
        return;
    }
    for (const QString& name : std::as_const(addedDependencies))
        removeResource(name);
}

void ResourceDownloadDialog::storeGeometry()
{
    if (!m_geometryKey.isEmpty())
        settings()->set(m_geometryKey, QString::fromUtf8(saveGeometry().toBase64()));
}

void ResourceDownloadDialog::accept()
{
    storeGeometry();
    QDialog::accept();
}

void ResourceDownloadDialog::reject()
{
    const auto count = getTasks().size();
    if (count > 0) {
        const auto answer = CustomMessageBox::selectable(
                                this, tr("Confirmation Needed"),
                                tr("You have %n selected resources.\nAre you sure you want to close this dialog?", nullptr, int(count)),
                                QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                                ->exec();
        if (answer != QMessageBox::Yes)
            return;
    }
    storeGeometry();
    QDialog::reject();
}

void ResourceDownloadDialog::setResourceMetadata(const std::shared_ptr<Packwiz::V1::Mod>& meta)
{
    switch (meta->provider) {
        case ModPlatform::ResourceProvider::MODRINTH:
            m_container->selectPage(QStringLiteral("modrinth"));
            break;
        case ModPlatform::ResourceProvider::FLAME:
            m_container->selectPage(QStringLiteral("curseforge"));
            break;
    }
    setWindowTitle(tr("Change %1 version").arg(meta->name));
    if (auto* list = m_container->findChild<PageView*>())
        list->hide();
    m_buttons.hide();
    if (auto* page = dynamic_cast<ResourcePage*>(m_container->selectedPage()))
        page->openProject(meta->projectId);
}

}  // namespace ResourceDownload
