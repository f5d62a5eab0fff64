#pragma once

#include <QSet>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QWidget>

#include "ResourceDescriptor.h"
#include "ResourceModel.h"
#include "ResourceProviderData.h"
#include "platforms/IndexedPack.h"
#include "platforms/IndexedVersion.h"
#include "ui/framework/BasePage.h"
#include "ui/framework/ProgressWidget.h"

class BaseInstance;
class ResourceFolderModel;
class Ui_ResourcePage;

namespace ResourceDownload {

class ResourceDownloadDialog;

// One platform's page of the download dialog: a debounced search, the found projects, the current
// project's description and versions, and the button that puts a version into the dialog's selection.
// Subclasses make the model, the sortings and the connections, and run the search.
class ResourcePage : public QWidget, public BasePage {
    Q_OBJECT

public:
    ResourcePage(ResourceDownloadDialog* parent, BaseInstance& instance, ResourceDescriptor descriptor, ResourceProviderData provider);
    ~ResourcePage() override;

    QString displayName() const override { return m_provider.name; }
    QIcon icon() const override { return m_provider.icon; }
    QString id() const override { return m_provider.id; }
    QString helpPage() const override { return m_descriptor.helpPage; }
    bool shouldDisplay() const override { return true; }
    void retranslate() override;
    void openedImpl() override;

    QString getSearchTerm() const;
    // Starts no search.
    void setSearchTerm(const QString& term);
    ModPlatform::IndexedPack::Ptr getCurrentPack() const;
    bool setCurrentPack(ModPlatform::IndexedPack::Ptr pack);
    ResourceModel* model() const { return m_model; }

public Q_SLOTS:
    virtual void updateUi(const QModelIndex& index);
    virtual void updateSelectionButton();
    virtual void versionListUpdated(const QModelIndex& index);
    void addResourceToDialog(ModPlatform::IndexedPack::Ptr pack, ModPlatform::IndexedVersion& version);
    void removeResourceFromDialog(const QString& packName);
    virtual void removeResourceFromPage(const QString& name);
    virtual void addResourceToPage(ModPlatform::IndexedPack::Ptr pack,
                                   ModPlatform::IndexedVersion& version,
                                   ResourceFolderModel* folder,
                                   QString downloadReason = QStringLiteral("standalone"),
                                   QString dependentOn = {});
    virtual void modelReset();
    QList<DownloadTaskPtr> selectedPacks() const { return m_model->selectedPacks(); }
    bool hasSelectedPacks() const { return !selectedPacks().isEmpty(); }
    virtual void openProject(const QVariant& projectID);
    void reloadCurrentVersions();
    void setSuppressInitialSearch(bool suppress) { m_suppressInitialSearch = suppress; }
    virtual void triggerSearch() = 0;

protected Q_SLOTS:
    void onSelectionChanged(QModelIndex curr, QModelIndex prev);
    void onVersionSelectionChanged(int index);
    void onResourceSelected();
    void onResourceToggle(const QModelIndex& index);
    void openUrl(QUrl url);
    void refreshVersionComboBox();
    void restoreSelectedVersion(const ModPlatform::IndexedPack::Ptr& currentPack);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The sorting methods of the model's platform, by their index.
    void addSortings();
    // The selected version index names a version of the loaded list.
    bool isVersionIndex(const ModPlatform::IndexedPack& pack) const;
    // The model's subclass takes the page's own debug name and cache base.
    void setModel(ResourceModel* model);
    // Clears the current project and its versions, and searches with the box's term and the sort choice
    // unless the model has searched for them already and the filter is unchanged.
    void searchWithCurrentTerm(bool filterChanged);

    BaseInstance& m_baseInstance;
    Ui_ResourcePage* m_ui;
    ResourceDownloadDialog* m_parentDialog;
    ResourceModel* m_model = nullptr;
    int m_selectedVersionIndex = -1;
    ProgressWidget m_fetchProgress;
    QTimer m_searchTimer;
    bool m_doingSingleProject = false;
    QSet<int> m_enableQueue;
    ResourceDescriptor m_descriptor;
    ResourceProviderData m_provider;
    bool m_suppressInitialSearch = false;

private:
    QString descriptionHtml(const ModPlatform::IndexedPack& pack) const;
    void showSingleProject();
};

}  // namespace ResourceDownload
