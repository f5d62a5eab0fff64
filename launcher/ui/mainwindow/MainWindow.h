#pragma once

#include "buildconfig/BuildConfig.h"
#include "ui/mainwindow/Ui_MainWindow.h"

#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QMessageBox>
#include <QModelIndex>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>

class AccountsMenu;
class BaseInstance;
class EditableLabel;
class InstanceActions;
class InstanceContextMenu;
class InstanceProxyModel;
class InstanceTask;
class InstanceView;
class KonamiCode;
class LinkDispatch;
class NewsBar;
class QLabel;
class QToolButton;
class SettingsObject;
class Task;

// The launcher's main window: the instance grid with the instance toolbar that acts on the selected
// instance, the main toolbar, the news line, the menus and the status bar with the total play time.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    // Takes its links and names from the given build facts; the program passes its own. The news feed is
    // the application's.
    MainWindow(const Config& build, QWidget* parent);
    ~MainWindow() override;

    bool eventFilter(QObject* watched, QEvent* event) override;
    QMenu* createPopupMenu() override;

    // Warns about an instance folder in a place that breaks Java or that the system may wipe.
    void checkInstancePathForProblems();
    // Sends each link or file on to where it belongs: a modpack link or archive to the new-instance
    // dialog, a single resource into an instance the user picks, a remote file through a download first,
    // a sign-in answer to the sign-in. One after the other, each to its end.
    void processURLs(QList<QUrl> urls);
    // Runs the new-instance dialog, preset with the link or file, and creates what it yields.
    void addInstance(const QString& url = QString(), const QMap<QString, QString>& extraInfo = {});

    // The instance the instance actions work on; null when none is selected.
    BaseInstance* selectedInstance() const;
    void setSelectedInstanceById(const QString& id);
    void setInstanceActionsEnabled(bool enabled);
    void updateInstanceToolIcon(const QString& key);
    // Shows a message over the window without waiting for it; the text as it is, never as markup.
    void showMessage(const QString& title, const QString& text, QMessageBox::Icon icon);
    // Runs the task behind a progress dialog and shows its failure or its warnings; true on success.
    bool runModalTask(Task* task);
    // Creates the instance the task makes, through the instance list's staging.
    void instanceFromInstanceTask(std::unique_ptr<InstanceTask> task);
    void updateStatusCenter();
    void updateCatState();
    void updateInstanceToolBarOrientation(Qt::Orientation orientation);
    void retranslateUi();

Q_SIGNALS:
    void isClosing();

public Q_SLOTS:
    void onCatToggled(bool on);
    void onCatChanged(int index);
    void on_actionAbout_triggered();
    void on_actionAddInstance_triggered();
    void on_actionREDDIT_triggered();
    void on_actionMATRIX_triggered();
    void on_actionDISCORD_triggered();
    void on_actionViewLauncherRootFolder_triggered();
    void on_actionViewInstanceFolder_triggered();
    void on_actionViewCentralModsFolder_triggered();
    void on_actionViewIconThemeFolder_triggered();
    void on_actionViewWidgetThemeFolder_triggered();
    void on_actionViewCatPackFolder_triggered();
    void on_actionViewIconsFolder_triggered();
    void on_actionViewLogsFolder_triggered();
    void on_actionViewJavaFolder_triggered();
    void on_actionViewTemplateFolder_triggered();
    void on_actionViewSkinsFolder_triggered();
    void refreshInstances();
    void checkForUpdates();
    void on_actionSettings_triggered();
    void on_actionReportBug_triggered();
    void on_actionOpenWiki_triggered();
    void taskEnd();
    void iconUpdated(QString key);
    void updateMainToolBar();
    void updateLaunchButton();
    void updateThemeMenu();
    void instanceChanged(const QModelIndex& current, const QModelIndex& previous);
    void instanceSelectRequest(QString id);
    void instanceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void selectionBad();
    // Runs the task in the background and deletes it when it has ended, however it ended.
    void startTask(Task* task);
    void konamiTriggered();
    void globalSettingsClosed();
    void setStatusBarVisibility(bool visible);
    void lockToolbars(bool locked);
    void refreshCurrentInstance();
    void updatesAllowedChanged(bool allowed);

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildInstanceTools();
    void attachMenus();
    // Every shortcut of a menu action works whether the menu bar is shown or not: the window holds them too.
    void holdMenuShortcuts();
    void setUpInstanceView();
    void setUpStatusBar();
    void renameFromNameLabel(const QString& text);

    void setCurrentIcon(const QString& key);
    void openBuildLink(const QString& address);
    void storeWindowState();
    void rememberSelection(const QString& id);
    void saveRememberedSelection();

    Ui_MainWindow ui;
    Config m_build;
    InstanceView* m_instanceView = nullptr;
    InstanceProxyModel* m_proxyModel = nullptr;
    QLabel* m_statusLeft = nullptr;
    QLabel* m_statusCenter = nullptr;
    QToolButton* m_changeIconButton = nullptr;
    QAction* m_instanceToolsSeparator = nullptr;
    QAction* m_instanceToolsAction = nullptr;
    QAction* m_catSeparator = nullptr;
    EditableLabel* m_nameLabel = nullptr;
    QToolButton* m_helpMenuButton = nullptr;
    KonamiCode* m_konamiDetector = nullptr;
    std::unique_ptr<NewsBar> m_newsBar;
    std::unique_ptr<InstanceContextMenu> m_contextMenu;
    std::unique_ptr<InstanceActions> m_instanceActions;
    std::unique_ptr<LinkDispatch> m_links;
    std::unique_ptr<AccountsMenu> m_accountsMenu;
    // Guarded: the instance list may drop the instance during any nested event loop.
    QPointer<BaseInstance> m_selectedInstance;
    QString m_currentIconKey;
    QPointer<Task> m_currentTask;
    bool m_closed = false;
    // The settings whose saving is suspended until the remembered selection is written; null when none.
    QPointer<SettingsObject> m_selectionSaveHeld;
};
