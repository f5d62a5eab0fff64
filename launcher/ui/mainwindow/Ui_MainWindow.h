/*
 * Holds pointers to the parts of the main window's form and declares the steps that build it. Two
 * public calls drive it: setupUi constructs the parts on a given window, and retranslateUi can be
 * run again later to renew the wording on the same parts. The private steps split the construction
 * into creating and filling, and they share their results through the public pointers, which is
 * also how the window reaches an action or a bar afterwards.
 */
#pragma once

// Names are enough here because the class stores pointers alone. A source file that calls into one
// of these types has to include its header itself.
class QAction;
class QHBoxLayout;
class QMainWindow;
class QMenu;
class QMenuBar;
class QStatusBar;
class QToolBar;
class QWidget;
class WideBar;

// The main window's form: every action, toolbar, menu and layout, named as a designer form would name
// them, with their texts. What the actions do is the window's business.
class Ui_MainWindow {
public:
    // Null until the form is built, so setupUi has to run before an action is used. The class
    // declares no destructor and holds raw pointers, so destroying the form object deletes none of
    // them.
    QAction* actionMoreNews = nullptr;
    QAction* actionCAT = nullptr;
    QAction* actionToggleStatusBar = nullptr;
    QAction* actionLockToolbars = nullptr;
    QAction* actionUndoTrashInstance = nullptr;
    QAction* actionAddInstance = nullptr;
    QAction* actionCheckUpdate = nullptr;
    QAction* actionSettings = nullptr;
    QAction* actionManageSkins = nullptr;
    QAction* actionManageAccounts = nullptr;
    QAction* actionLaunchInstance = nullptr;
    QAction* actionKillInstance = nullptr;
    QAction* actionRenameInstance = nullptr;
    QAction* actionChangeInstGroup = nullptr;
    QAction* actionChangeInstIcon = nullptr;
    QAction* actionEditInstance = nullptr;
    QAction* actionViewSelectedInstFolder = nullptr;
    QAction* actionDeleteInstance = nullptr;
    QAction* actionCopyInstance = nullptr;
    QAction* actionExportInstance = nullptr;
    QAction* actionExportInstanceZip = nullptr;
    QAction* actionExportInstanceMrPack = nullptr;
    QAction* actionExportInstanceFlamePack = nullptr;
    QAction* actionCreateInstanceShortcut = nullptr;
    QAction* actionNoAccountsAdded = nullptr;
    QAction* actionNoDefaultAccount = nullptr;
    QAction* actionCloseWindow = nullptr;
    QAction* actionViewInstanceFolder = nullptr;
    QAction* actionViewLauncherRootFolder = nullptr;
    QAction* actionViewCentralModsFolder = nullptr;
    QAction* actionViewSkinsFolder = nullptr;
    QAction* actionViewIconsFolder = nullptr;
    QAction* actionViewLogsFolder = nullptr;
    QAction* actionChangeTheme = nullptr;
    QAction* actionReportBug = nullptr;
    QAction* actionDISCORD = nullptr;
    QAction* actionMATRIX = nullptr;
    QAction* actionREDDIT = nullptr;
    QAction* actionAbout = nullptr;
    QAction* actionClearMetadata = nullptr;
    QAction* actionViewLog = nullptr;
    QAction* actionFoldersButton = nullptr;
    QAction* actionHelpButton = nullptr;
    QAction* actionAccountsButton = nullptr;
    QAction* actionOpenWiki = nullptr;
    QAction* actionViewWidgetThemeFolder = nullptr;
    QAction* actionViewIconThemeFolder = nullptr;
    QAction* actionViewCatPackFolder = nullptr;
    QAction* actionViewJavaFolder = nullptr;
    QAction* actionViewTemplateFolder = nullptr;
    QAction* actionViewInstanceDotMinecraftFolder = nullptr;
    QAction* actionViewInstanceModConfigsFolder = nullptr;
    QAction* actionViewInstanceDataFolder = nullptr;
    QAction* actionViewInstanceModsFolder = nullptr;
    QAction* actionViewInstanceScreenshotsFolder = nullptr;

    // The same rule holds for the widgets: null before setupUi, and not deleted through this
    // class.
    QWidget* centralWidget = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QStatusBar* statusBar = nullptr;
    QToolBar* mainToolBar = nullptr;
    QToolBar* newsToolBar = nullptr;
    // Kept under its own type, unlike the two plain toolbars, so that callers reach what WideBar
    // adds without a cast.
    WideBar* instanceToolBar = nullptr;
    QMenuBar* menuBar = nullptr;
    QMenu* fileMenu = nullptr;
    QMenu* editMenu = nullptr;
    QMenu* viewMenu = nullptr;
    QMenu* foldersMenu = nullptr;
    QMenu* accountsMenu = nullptr;
    QMenu* helpMenu = nullptr;

    // Builds everything on the window, sets the texts and connects the window's on_<name>_<signal> slots.
    void setupUi(QMainWindow* window);
    // Sets every text, tooltip and form shortcut again; "%1" stays for the window to fill.
    void retranslateUi(QMainWindow* window);

private:
    // The creating steps receive the window, so that what they make can be attached to it.
    void createActions(QMainWindow* window);
    void createBars(QMainWindow* window);
    void createMenus(QMainWindow* window);
    // The filling steps receive nothing and have the member pointers to work from, so the actions,
    // bars and menus they join must exist first.
    void fillBars();
    void fillMenus();
};
