#pragma once

#include "ui/framework/BasePage.h"

#include <QMainWindow>

#include <memory>

class MinecraftInstance;
class PackProfile;
class QMenu;
class QModelIndex;
class QSortFilterProxyModel;

namespace Ui {
class VersionPage;
}

// The instance's components (the game, its libraries, loaders, jar mods, agents and custom components):
// their versions changed, their order, enabling and customisation, removal and additions. Every change goes
// to the component list at once.
class VersionPage : public QMainWindow, public BasePage {
    Q_OBJECT

public:
    // The instance is not owned.
    explicit VersionPage(MinecraftInstance* instance, QWidget* parent = nullptr);
    ~VersionPage() override;

    QString id() const override { return QStringLiteral("version"); }
    QString displayName() const override;
    QIcon icon() const override;
    QString helpPage() const override { return QStringLiteral("Instance-Version"); }
    void retranslate() override;

    // The standard menu without the entry that hides the tool bar.
    QMenu* createPopupMenu() override;

private Q_SLOTS:
    void on_actionChange_version_triggered();
    void on_actionInstall_Loader_triggered();
    void on_actionAdd_Empty_triggered();
    void on_actionReload_triggered();
    void on_actionRemove_triggered();
    void on_actionMove_up_triggered();
    void on_actionMove_down_triggered();
    void on_actionAdd_to_Minecraft_jar_triggered();
    void on_actionReplace_Minecraft_jar_triggered();
    void on_actionImport_Components_triggered();
    void on_actionAdd_Agents_triggered();
    void on_actionRevert_triggered();
    void on_actionEdit_triggered();
    void on_actionCustomize_triggered();
    void on_actionDownload_All_triggered();
    void on_actionMinecraftFolder_triggered();
    void on_actionLibrariesFolder_triggered();

    void updateVersionControls();
    void versionCurrent(const QModelIndex& current, const QModelIndex& previous);
    void onGameUpdateError(const QString& reason);
    void packageCurrent(const QModelIndex& current, const QModelIndex& previous);
    void showContextMenu(const QPoint& pos);
    void onFilterTextChanged(const QString& text);

private:
    // The component row of the first selected row, -1 when nothing is selected.
    int currentRow() const;
    int profileRow(const QModelIndex& viewIndex) const;
    void updateButtons(int row = -1);
    void preselect(int row);
    bool reloadPackProfile();
    void refreshContainer();
    void toggleComponent(const QModelIndex& index);
    QString centralModsDir() const;

    std::unique_ptr<Ui::VersionPage> ui;
    MinecraftInstance* m_instance;
    PackProfile* m_profile;
    QSortFilterProxyModel* m_filterModel;
    int m_currentIndex = 0;
};
