#pragma once

#include <QCoreApplication>
#include <QPointer>
#include <QStringList>

class BaseInstance;
class InstanceView;
class MainWindow;
class QModelIndex;
class Ui_MainWindow;

// What the instance actions of the main window do to the selected instance: launch, kill, edit, rename,
// group, icon, copy, delete to the trash and undo, export, shortcut, its folders, and clearing the metadata
// cache. The window keeps the selection and switches the actions on and off; this carries them out.
class InstanceActions {
    Q_DECLARE_TR_FUNCTIONS(MainWindow)

public:
    // Connects the form's instance actions; the window outlives this.
    InstanceActions(MainWindow* window, Ui_MainWindow& ui, InstanceView* view);

    // A tile activated (double click or Enter): its window or its launch, as "EditInstanceOnDoubleClick" says.
    void activate(const QModelIndex& index);
    void changeIcon();
    void deleteSelected();
    // After an inline rename: moves the folder as the renaming mode says and selects the instance again.
    void handleRename(const QString& oldName, const QString& newName);

private:
    void connectActions();
    void launch();
    void kill();
    void editSelected();
    void edit(BaseInstance* instance);
    void rename();
    void changeGroup();
    void copy();
    // False, after telling the user, when the instance is gone or has started since the question.
    bool stillDeletable(const QPointer<BaseInstance>& instance);
    // Removes the instance's folder when the trash refused it, as far as the user agrees.
    void deleteAfterFailedTrash(const QPointer<BaseInstance>& instance, const QString& id);
    void undoTrash();
    void exportZip();
    void exportModrinthPack();
    void exportCurseForgePack();
    void createShortcut();
    void clearMetadata();
    // Whether the user agrees to empty the cache's folders, which the question lists.
    bool confirmClearingTheCache(const QStringList& folders);

    MainWindow* m_window;
    Ui_MainWindow& m_ui;
    InstanceView* m_view;
};
