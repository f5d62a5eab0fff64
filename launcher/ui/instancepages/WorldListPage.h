#pragma once

#include "ui/framework/BasePage.h"

#include <QMainWindow>
#include <QModelIndex>

#include <memory>

class DataPackFolderModel;
class MinecraftInstance;
class QMenu;
class Task;
class WorldList;
class WorldListProxyModel;

namespace Ui {
class WorldListPage;
}

// The instance's single-player worlds: installed from archives, joined at launch, renamed, copied,
// deleted, their data packs managed, the user's own tools run on them, icons reset and seeds copied.
// The list and its tasks do the work; the page decides what may be done and asks the user.
class WorldListPage : public QMainWindow, public BasePage {
    Q_OBJECT

public:
    // Neither the instance nor the list is owned.
    WorldListPage(MinecraftInstance* instance, WorldList* worlds, QWidget* parent = nullptr);
    ~WorldListPage() override;

    QString id() const override { return QStringLiteral("worlds"); }
    QString displayName() const override { return tr("Worlds"); }
    QIcon icon() const override { return QIcon::fromTheme(QStringLiteral("worlds")); }
    QString helpPage() const override { return QStringLiteral("Worlds"); }
    bool shouldDisplay() const override { return true; }
    void openedImpl() override;
    void closedImpl() override;
    void retranslate() override;

    QMenu* createPopupMenu() override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private Q_SLOTS:
    void on_actionAdd_triggered();
    void on_actionJoin_triggered();
    void on_actionRename_triggered();
    void on_actionCopy_triggered();
    void on_actionRemove_triggered();
    void on_actionData_Packs_triggered();
    void on_actionReset_Icon_triggered();
    void on_actionCopy_Seed_triggered();
    void on_actionRefresh_triggered();
    void on_actionView_Folder_triggered();
    void worldChanged();
    void ShowContextMenu(const QPoint& pos);

private:
    QModelIndexList getSelectedWorlds() const;
    QModelIndex getSelectedWorld() const;
    bool worldSafetyNagQuestion(const QString& title);
    void populateWorldToolsMenu();
    void launchWorldTool(const QString& name, const QString& command);
    bool canJoin() const;
    void applyJoinRule();
    // Runs the task in a modal progress dialog with the folder unwatched meanwhile.
    void runUnwatched(std::unique_ptr<Task> task);
    // The name the user typed, empty when cancelled or left empty.
    QString askWorldName(const QString& label, const QString& current);
    // The list's row of the world folder (as the folder-path role gives it); -1 when none shows it.
    int rowOf(const QString& folder) const;

    MinecraftInstance* m_instance;
    WorldList* m_worlds;
    Ui::WorldListPage* ui;
    WorldListProxyModel* m_proxy;
    QMenu* m_toolsMenu;
    std::unique_ptr<DataPackFolderModel> m_dataPackModel;
};
