#pragma once

#include <QItemSelection>
#include <QMainWindow>
#include <QString>

#include "resources/ResourceFolderModel.h"
#include "ui/framework/BasePage.h"

class MinecraftInstance;
class Ui_ExternalResourcesPage;

// The shared page of one content folder of an instance (mods, packs, ...): a sortable, filterable list
// with a counts line, a details frame, a filter box and an actions bar at the right edge, and the
// actions every folder has. Concrete pages give it their identity and wire the further actions of the
// form. The instance and the model are not owned and outlive the page.
class ExternalResourcesPage : public QMainWindow, public BasePage {
    Q_OBJECT

public:
    ExternalResourcesPage(MinecraftInstance* instance, ResourceFolderModel* model, QWidget* parent = nullptr);
    ~ExternalResourcesPage() override;

    QString helpPage() const override = 0;
    bool apply() override;
    void openedImpl() override;
    void closedImpl() override;
    void retranslate() override;

    // The add-file dialog's name filter; "%1" stands for the page's display name.
    QString fileSelectionFilter;

    // The container the page was placed in; null before.
    BasePageContainer* parentContainer() const { return m_container; }

    bool eventFilter(QObject* watched, QEvent* event) override;
    QMenu* createPopupMenu() override;

protected:
    bool event(QEvent* event) override;

    // The selection of the list, mapped to the folder model.
    QItemSelection selection() const;
    QModelIndexList selectedRows() const;

public Q_SLOTS:
    virtual void updateActions();
    virtual void updateFrame(const QModelIndex& current);
    void itemActivated(const QModelIndex& index);
    void filterTextChanged(const QString& text);
    virtual void addItem();
    void removeItem();
    virtual void removeItems(const QItemSelection& selection);
    virtual void enableItem();
    virtual void disableItem();
    virtual void viewHomepage();
    virtual void viewFolder();
    virtual void viewConfigs();
    void showContextMenu(const QPoint& pos);
    void showHeaderContextMenu(const QPoint& pos);
    void lockUpdates();
    void unlockUpdates();

protected:
    void updateCounts();
    void resizeEnabledColumn();

    MinecraftInstance* m_instance;
    Ui_ExternalResourcesPage* ui;
    ResourceFolderModel* m_model;
    ResourceFolderModel::ProxyModel* m_filterModel;

private:
    void currentChanged(const QModelIndex& current);
    void iconChanged(int row);

    QString m_viewFilter;
};
