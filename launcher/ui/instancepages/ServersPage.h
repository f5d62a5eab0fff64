#pragma once

#include "ui/framework/BasePage.h"

#include <QMainWindow>

class MinecraftInstance;
class ServersModel;

namespace Ui {
class ServersPage;
}

// The instance's multiplayer server list with each server's players online: entries are added, removed,
// reordered and edited while the game is not running, and the game joins one of them at launch.
class ServersPage : public QMainWindow, public BasePage {
    Q_OBJECT

public:
    // Reads nothing until it is shown. The instance is not owned.
    explicit ServersPage(MinecraftInstance* instance, QWidget* parent = nullptr);
    ~ServersPage() override;

    QString id() const override { return QStringLiteral("servers"); }
    QString displayName() const override { return tr("Servers"); }
    QIcon icon() const override { return QIcon::fromTheme(QStringLiteral("server")); }
    QString helpPage() const override { return QStringLiteral("Servers-management"); }
    void openedImpl() override;
    void closedImpl() override;
    void retranslate() override;

    // The main window's menu of bars and docks, without the entry that would hide the tool bar.
    QMenu* createPopupMenu() override;

private Q_SLOTS:
    void selectionChanged();
    void on_actionAdd_triggered();
    void on_actionRemove_triggered();
    void on_actionMove_Up_triggered();
    void on_actionMove_Down_triggered();
    void on_actionJoin_triggered();
    void on_actionRefresh_triggered();
    void runningStateChanged(bool running);
    void nameEdited(const QString& name);
    void addressEdited(const QString& address);
    void resourceIndexChanged(int index);
    void ShowContextMenu(const QPoint& pos);

private:
    void updateState();
    // The rows of the selection, each once.
    QList<int> selectedRows() const;
    void makeCurrent(int row);

    Ui::ServersPage* ui;
    ServersModel* m_model;
    MinecraftInstance* m_instance;
    int m_currentServer = -1;
    bool m_instanceRunning;
};
