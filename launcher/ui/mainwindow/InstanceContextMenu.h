#pragma once

#include <QCoreApplication>

class Config;
class InstanceView;
class MainWindow;
class QPoint;
class Ui_MainWindow;

// The instance grid's context menu: over a tile the window's instance actions, over a group header the
// creation of an instance in that group and the group's own actions (rename, delete, icon), anywhere
// else the creation of an instance.
class InstanceContextMenu {
    Q_DECLARE_TR_FUNCTIONS(MainWindow)

public:
    // Opens on the view's context menu requests; the window, the view and the build facts outlive this.
    InstanceContextMenu(MainWindow* window, Ui_MainWindow& ui, InstanceView* view, const Config& build);

private:
    void popUp(const QPoint& pos);
    void renameGroup(const QString& group);
    void deleteGroup(const QString& group);
    void setGroupIcon(const QString& group);
    void removeGroupIcon(const QString& group);
    // Lays the grid out again after a group header changed.
    void refreshGroupHeaders();

    MainWindow* m_window;
    Ui_MainWindow& m_ui;
    InstanceView* m_view;
    const Config& m_build;
};
