#pragma once

#include "app/buildconfig/BuildConfig.h"
#include "platforms/IndexedVersion.h"
#include "platforms/ResourceType.h"
#include "ui/mainwindow/Ui_MainWindow.h"

#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QModelIndex>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>

class BaseInstance;
class EditableLabel;
class InstanceProxyModel;
class InstanceTask;
class InstanceView;
class KonamiCode;
class MinecraftAccount;
class NewsChecker;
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
    // After an inline rename: moves the folder as the renaming mode says and selects the instance again.
    void handleInstanceRename(const QString& oldName, const QString& newName);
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
    void on_actionCopyInstance_triggered();
    void on_actionChangeInstGroup_triggered();
    void on_actionChangeInstIcon_triggered();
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
    void on_actionViewSelectedInstFolder_triggered();
    void on_actionViewInstanceDataFolder_triggered();
    void on_actionViewInstanceDotMinecraftFolder_triggered();
    void on_actionViewInstanceModsFolder_triggered();
    void on_actionViewInstanceModConfigsFolder_triggered();
    void on_actionViewInstanceScreenshotsFolder_triggered();
    void refreshInstances();
    void checkForUpdates();
    void on_actionSettings_triggered();
    void on_actionManageSkins_triggered();
    void on_actionManageAccounts_triggered();
    void on_actionReportBug_triggered();
    void on_actionClearMetadata_triggered();
    void on_actionOpenWiki_triggered();
    void on_actionMoreNews_triggered();
    void newsButtonClicked();
    void on_actionLaunchInstance_triggered();
    void on_actionKillInstance_triggered();
    void on_actionDeleteInstance_triggered();
    void undoTrashInstance();
    void on_actionExportInstance_triggered();
    void on_actionExportInstanceZip_triggered();
    void on_actionExportInstanceMrPack_triggered();
    void on_actionExportInstanceFlamePack_triggered();
    void on_actionRenameInstance_triggered();
    void on_actionEditInstance_triggered();
    void on_actionCreateInstanceShortcut_triggered();
    void taskEnd();
    void iconUpdated(QString key);
    void updateMainToolBar();
    void updateLaunchButton();
    void updateThemeMenu();
    void instanceActivated(QModelIndex index);
    void instanceChanged(const QModelIndex& current, const QModelIndex& previous);
    void instanceSelectRequest(QString id);
    void instanceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void selectionBad();
    // Runs the task in the background and deletes it when it has ended, however it ended.
    void startTask(Task* task);
    void defaultAccountChanged();
    void changeActiveAccount();
    void repopulateAccountsMenu();
    void updateNewsLabel();
    void konamiTriggered();
    void globalSettingsClosed();
    void setStatusBarVisibility(bool visible);
    void lockToolbars(bool locked);
    void refreshCurrentInstance();
    void updatesAllowedChanged(bool allowed);
    void deleteGroup(const QString& group);
    void renameGroup(const QString& group);
    void setGroupIcon(const QString& group);
    void removeGroupIcon(const QString& group);
    // The grid's menu: the instance actions over a tile, the group actions over a group, else creation.
    void showInstanceContextMenu(const QPoint& pos);

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // What one link carries from step to step of its import.
    struct LinkImport {
        // The CurseForge file of an install link.
        ModPlatform::IndexedVersion version;
        // For the new-instance dialog: "pack_id" and "pack_version_id".
        QMap<QString, QString> extraInfo;
        QUrl download;
    };
    void importModrinthLink(const QUrl& url);
    // Sets the download of an install link to its CurseForge file.
    void lookUpCurseForgeFile(const QUrl& url, LinkImport& link);
    // The archive an import link names, once the user agreed; empty otherwise.
    QUrl confirmedImportAddress(const QUrl& url);
    void passSignInAnswer(const QUrl& url);
    void downloadAndImport(LinkImport& link);
    void importLocalFile(const QString& localPath, LinkImport& link);
    void installIntoInstance(const QString& path, ModPlatform::ResourceType kind, LinkImport& link);

    void buildInstanceTools();
    void attachMenus();
    // Every shortcut of a menu action works whether the menu bar is shown or not: the window holds them too.
    void holdMenuShortcuts();
    void setUpNews();
    void setUpInstanceView();
    void setUpStatusBar();
    void setUpAccounts();
    void renameFromNameLabel(const QString& text);

    // The text of an account in the menus and on the accounts button.
    QString accountEntryText(const MinecraftAccount& account) const;
    // A Microsoft default account that no sign-in or refresh is busy with: one whose skins can be managed.
    bool canManageSkins() const;
    void showNewsDialog(bool articleListHidden);
    void setCurrentIcon(const QString& key);
    void openBuildLink(const QString& address);
    void editInstance(BaseInstance* instance);
    // False, after telling the user, when the instance is gone or has started since the question.
    bool stillDeletable(const QPointer<BaseInstance>& instance);
    // Whether the user agrees to empty the cache's folders, which the question lists.
    bool confirmClearingTheCache(const QStringList& folders);
    // Removes the instance's folder when the trash refused it, as far as the user agrees.
    void deleteAfterFailedTrash(const QPointer<BaseInstance>& instance, const QString& id);
    void storeWindowState();
    void rememberSelection(const QString& id);
    void saveRememberedSelection();
    // Lays the grid out again after a group header changed.
    void refreshGroupHeaders();

    Ui_MainWindow ui;
    Config m_build;
    InstanceView* m_instanceView = nullptr;
    InstanceProxyModel* m_proxyModel = nullptr;
    QToolButton* m_newsButton = nullptr;
    QLabel* m_statusLeft = nullptr;
    QLabel* m_statusCenter = nullptr;
    QToolButton* m_changeIconButton = nullptr;
    QAction* m_instanceToolsSeparator = nullptr;
    QAction* m_instanceToolsAction = nullptr;
    QAction* m_catSeparator = nullptr;
    EditableLabel* m_nameLabel = nullptr;
    QToolButton* m_helpMenuButton = nullptr;
    KonamiCode* m_konamiDetector = nullptr;
    NewsChecker* m_newsChecker = nullptr;
    // Guarded: the instance list may drop the instance during any nested event loop.
    QPointer<BaseInstance> m_selectedInstance;
    QString m_currentIconKey;
    QPointer<Task> m_currentTask;
    bool m_closed = false;
    // The settings whose saving is suspended until the remembered selection is written; null when none.
    QPointer<SettingsObject> m_selectionSaveHeld;
};
