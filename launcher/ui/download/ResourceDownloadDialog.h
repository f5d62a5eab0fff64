#pragma once

#include <QDialog>
#include <QDialogButtonBox>
#include <QVBoxLayout>

#include <memory>

#include "instances/GetModDependenciesTask.h"
#include "platforms/IndexedPack.h"
#include "platforms/IndexedVersion.h"
#include "resources/ResourceDownloadTask.h"
#include "ui/framework/BasePageProvider.h"

class BasePage;
class MinecraftInstance;
class PageContainer;
class ResourceFolderModel;

namespace Packwiz::V1 {
struct Mod;
}

namespace ResourceDownload {

class ResourcePage;

// The window in which the user picks online projects of one kind for one instance, one page per
// platform; it keeps one choice per project across the pages, checks the dependencies of chosen mods,
// reviews the choice and hands back the prepared downloads. It downloads nothing itself.
class ResourceDownloadDialog : public QDialog, public BasePageProvider {
    Q_OBJECT

public:
    // An empty geometry key stores no geometry.
    ResourceDownloadDialog(QWidget* parent,
                           ResourceFolderModel* baseModel,
                           MinecraftInstance* instance,
                           QString resourceType,
                           QString geometryKey);

    // The dialogs of the five kinds, children of the parent, with a page per platform that suits the
    // instance; CurseForge's only while the application has a CurseForge key. Neither may be null.
    static ResourceDownloadDialog* createMod(QWidget* parent,
                                             ResourceFolderModel* baseModel,
                                             MinecraftInstance* instance,
                                             bool suppressInitialSearch = false);
    static ResourceDownloadDialog* createResourcePack(QWidget* parent,
                                                      ResourceFolderModel* baseModel,
                                                      MinecraftInstance* instance,
                                                      bool suppressInitialSearch = false);
    static ResourceDownloadDialog* createTexturePack(QWidget* parent,
                                                     ResourceFolderModel* baseModel,
                                                     MinecraftInstance* instance,
                                                     bool suppressInitialSearch = false);
    static ResourceDownloadDialog* createShaderPack(QWidget* parent,
                                                    ResourceFolderModel* baseModel,
                                                    MinecraftInstance* instance,
                                                    bool suppressInitialSearch = false);
    static ResourceDownloadDialog* createDataPack(QWidget* parent,
                                                  ResourceFolderModel* baseModel,
                                                  MinecraftInstance* instance,
                                                  bool suppressInitialSearch = false);

    QList<BasePage*> getPages() override { return m_pages; }
    QString dialogTitle() override;

    void initPages(QList<BasePage*> pages);

    // Replaces any earlier pick of the project, on any page, by this version.
    void addResource(ModPlatform::IndexedPack::Ptr pack,
                     ModPlatform::IndexedVersion& version,
                     QString downloadReason = QStringLiteral("standalone"),
                     QString dependentOn = {});
    void removeResource(const QString& name);
    // OK is enabled while some page has a selection.
    void setButtonStatus();
    // The choice of every page.
    QList<DownloadTaskPtr> getTasks() const;
    // Null unless this is a mod dialog on a mod folder with the check switched on.
    std::shared_ptr<GetModDependenciesTask> getModDependenciesTask();
    // Turns the dialog into the change of one installed resource's version.
    void setResourceMetadata(const std::shared_ptr<Packwiz::V1::Mod>& meta);
    PageContainer* container() const { return m_container; }
    // The folder the dialog was opened for; the pages build their models on it.
    ResourceFolderModel* getBaseModel() const { return m_baseModel; }

public Q_SLOTS:
    void accept() override;
    void reject() override;
    void selectedPageChanged(BasePage* previous, BasePage* selected);
    virtual void confirm();

protected:
    void initializeContainer();
    void connectButtons();

private:
    QList<ResourcePage*> resourcePages() const;
    ResourceFolderModel* folderFor(ModPlatform::ResourceType type) const;
    void storeGeometry();

    ResourceFolderModel* m_baseModel;
    PageContainer* m_container = nullptr;
    QDialogButtonBox m_buttons;
    QVBoxLayout m_verticalLayout;
    MinecraftInstance* m_instance;
    QString m_resourceType;
    QString m_geometryKey;
    QList<BasePage*> m_pages;
};

}  // namespace ResourceDownload
