/*
 * Builds the main window's actions, bars and menus in code and gives them their texts. setupUi
 * runs the steps in a fixed order: actions first, because the bars and menus are filled with them,
 * then the empty bars and menus, their content, the texts, and last the connection of slots by
 * name. One action object can sit on a bar and in a menu at once, so a change to its text, icon or
 * state shows in both. retranslateUi can run again on its own, since it creates no widgets or
 * actions and only sets texts and shortcuts.
 */
#include "ui/mainwindow/Ui_MainWindow.h"

#include "ui/framework/WideBar.h"

#include <QAction>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

namespace {

// The window is the parent and so deletes the action. The object name has to match the slot names:
// on_actionAbout_triggered is connected to the child named actionAbout, so renaming one without
// the other silently cuts the menu entry off. A null icon name leaves the action without an icon.
QAction* newAction(QMainWindow* window, const char* name, const char* icon = nullptr)
{
    auto* action = new QAction(window);
    action->setObjectName(QLatin1String(name));
    if (icon)
        action->setIcon(QIcon::fromTheme(QLatin1String(icon)));
    return action;
}

// Looks the text up under the context "MainWindow", as this is a free function with no class of
// its own to supply one. A text without a translation comes back unchanged.
QString tr(const char* text)
{
    return QCoreApplication::translate("MainWindow", text);
}

// With a null toolTip none is set, and Qt falls back to the action's text without its mnemonic
// mark. Placeholders are not filled in here: "&About %1" is stored with the %1 still in it.
void setTexts(QAction* action, const char* text, const char* toolTip = nullptr)
{
    action->setText(tr(text));
    if (toolTip)
        action->setToolTip(tr(toolTip));
}

// Takes a bar the caller has made, so that a subclass such as WideBar gets the same setup. The
// object name is what QMainWindow's saveState and restoreState know a toolbar by, so it must be
// unique and stay the same for a stored layout to fit. The bar can be dragged between its allowed
// areas but not torn off into a window of its own.
QToolBar* newToolBar(QMainWindow* window, QToolBar* bar, const char* name, Qt::ToolBarArea area)
{
    bar->setObjectName(QLatin1String(name));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->setFloatable(false);
    window->addToolBar(area, bar);
    return bar;
}

// Menus appear on the bar in the order of these calls. QMenu hides the tool tips of its actions
// unless told otherwise, hence the switch. The bar owns the menu as its parent; addMenu alone
// would not take ownership.
QMenu* newMenu(QMenuBar* bar, const char* name, bool toolTips = true)
{
    auto* menu = new QMenu(bar);
    menu->setObjectName(QLatin1String(name));
    menu->setToolTipsVisible(toolTips);
    bar->addMenu(menu);
    return menu;
}

}  // namespace

void Ui_MainWindow::setupUi(QMainWindow* window)
{
    // A name the caller has already given is kept.
    if (window->objectName().isEmpty())
        window->setObjectName(QStringLiteral("MainWindow"));
    window->resize(800, 600);
    createActions(window);

    centralWidget = new QWidget(window);
    centralWidget->setObjectName(QStringLiteral("centralWidget"));
    horizontalLayout = new QHBoxLayout(centralWidget);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    // Without spacing and margins, whatever is put into the layout reaches the edges of the
    // central area.
    horizontalLayout->setSpacing(0);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    window->setCentralWidget(centralWidget);

    statusBar = new QStatusBar(window);
    statusBar->setObjectName(QStringLiteral("statusBar"));
    window->setStatusBar(statusBar);

    createBars(window);
    createMenus(window);
    fillBars();
    fillMenus();
    // Uses the actions, bars and menus without null checks, so it can't run before all of them are
    // created.
    retranslateUi(window);
    // Searches the window's children by object name once, at this moment. Actions must be named
    // and parented to the window by now; one created later needs a connection of its own.
    QMetaObject::connectSlotsByName(window);
}

// Creates and names the actions without placing them. Some, such as actionRenameInstance, the
// export formats and the actionViewInstance entries for a single instance's folders, are put on no
// bar or menu by fillBars and fillMenus; they are there for other code to use through the members.
void Ui_MainWindow::createActions(QMainWindow* window)
{
    actionMoreNews = newAction(window, "actionMoreNews", "news");
    actionCAT = newAction(window, "actionCAT", "cat");
    actionCAT->setCheckable(true);
    actionToggleStatusBar = newAction(window, "actionToggleStatusBar");
    actionToggleStatusBar->setCheckable(true);
    actionLockToolbars = newAction(window, "actionLockToolbars");
    actionLockToolbars->setCheckable(true);
    actionUndoTrashInstance = newAction(window, "actionUndoTrashInstance");
    // Starts disabled, and nothing in this class enables it: that is up to the code that knows
    // whether there is a deletion to undo.
    actionUndoTrashInstance->setEnabled(false);
    actionAddInstance = newAction(window, "actionAddInstance", "new");
    actionCheckUpdate = newAction(window, "actionCheckUpdate", "checkupdate");
    // Menu roles matter on macOS, where Qt moves entries with such a role from their menu to the
    // application menu. Elsewhere the entry stays where fillMenus puts it.
    actionCheckUpdate->setMenuRole(QAction::ApplicationSpecificRole);
    actionSettings = newAction(window, "actionSettings", "settings");
    actionSettings->setMenuRole(QAction::PreferencesRole);
    actionManageSkins = newAction(window, "actionManageSkins", "settings");
    actionManageAccounts = newAction(window, "actionManageAccounts", "accounts");
    actionLaunchInstance = newAction(window, "actionLaunchInstance", "launch");
    actionKillInstance = newAction(window, "actionKillInstance", "status-bad");
    actionRenameInstance = newAction(window, "actionRenameInstance", "rename");
    actionChangeInstGroup = newAction(window, "actionChangeInstGroup", "tag");
    actionChangeInstIcon = newAction(window, "actionChangeInstIcon");
    actionEditInstance = newAction(window, "actionEditInstance", "settings");
    actionViewSelectedInstFolder = newAction(window, "actionViewSelectedInstFolder", "viewfolder");
    actionDeleteInstance = newAction(window, "actionDeleteInstance", "delete");
    // Holding the shortcut down triggers the action once instead of starting one deletion after
    // another.
    actionDeleteInstance->setAutoRepeat(false);
    actionCopyInstance = newAction(window, "actionCopyInstance", "copy");
    actionExportInstance = newAction(window, "actionExportInstance", "export");
    actionExportInstanceZip = newAction(window, "actionExportInstanceZip", "launcher");
    actionExportInstanceMrPack = newAction(window, "actionExportInstanceMrPack", "modrinth");
    actionExportInstanceFlamePack = newAction(window, "actionExportInstanceFlamePack", "flame");
    actionCreateInstanceShortcut = newAction(window, "actionCreateInstanceShortcut", "shortcut");
    actionNoAccountsAdded = newAction(window, "actionNoAccountsAdded", "noaccount");
    actionNoDefaultAccount = newAction(window, "actionNoDefaultAccount", "noaccount");
    actionNoDefaultAccount->setCheckable(true);
    actionCloseWindow = newAction(window, "actionCloseWindow", "status-bad");
    // Keeps the entry in the File menu on macOS, whatever Qt would make of its text.
    actionCloseWindow->setMenuRole(QAction::NoRole);
    actionViewInstanceFolder = newAction(window, "actionViewInstanceFolder", "viewfolder");
    actionViewLauncherRootFolder = newAction(window, "actionViewLauncherRootFolder", "viewfolder");
    actionViewCentralModsFolder = newAction(window, "actionViewCentralModsFolder", "centralmods");
    actionViewSkinsFolder = newAction(window, "actionViewSkinsFolder", "viewfolder");
    actionViewIconsFolder = newAction(window, "actionViewIconsFolder", "viewfolder");
    actionViewLogsFolder = newAction(window, "actionViewLogsFolder", "viewfolder");
    actionChangeTheme = newAction(window, "actionChangeTheme");
    actionReportBug = newAction(window, "actionReportBug", "bug");
    actionDISCORD = newAction(window, "actionDISCORD", "discord");
    actionMATRIX = newAction(window, "actionMATRIX", "matrix");
    actionREDDIT = newAction(window, "actionREDDIT", "reddit-alien");
    actionAbout = newAction(window, "actionAbout", "about");
    actionAbout->setMenuRole(QAction::AboutRole);
    actionClearMetadata = newAction(window, "actionClearMetadata", "refresh");
    actionViewLog = newAction(window, "actionViewLog", "log");
    actionFoldersButton = newAction(window, "actionFoldersButton", "viewfolder");
    actionHelpButton = newAction(window, "actionHelpButton", "help");
    actionAccountsButton = newAction(window, "actionAccountsButton", "noaccount");
    actionOpenWiki = newAction(window, "actionOpenWiki", "help");
    actionViewWidgetThemeFolder = newAction(window, "actionViewWidgetThemeFolder", "viewfolder");
    actionViewIconThemeFolder = newAction(window, "actionViewIconThemeFolder", "viewfolder");
    actionViewCatPackFolder = newAction(window, "actionViewCatPackFolder", "viewfolder");
    actionViewJavaFolder = newAction(window, "actionViewJavaFolder", "viewfolder");
    actionViewTemplateFolder = newAction(window, "actionViewTemplateFolder", "viewfolder");
    actionViewInstanceDotMinecraftFolder = newAction(window, "actionViewInstanceDotMinecraftFolder", "viewfolder");
    actionViewInstanceModConfigsFolder = newAction(window, "actionViewInstanceModConfigsFolder", "viewfolder");
    actionViewInstanceDataFolder = newAction(window, "actionViewInstanceDataFolder", "viewfolder");
    actionViewInstanceModsFolder = newAction(window, "actionViewInstanceModsFolder", "viewfolder");
    actionViewInstanceScreenshotsFolder = newAction(window, "actionViewInstanceScreenshotsFolder", "viewfolder");
    // By default Qt guesses a role from an action's text, and a text like "Mod Configs" resembles
    // a preferences entry. NoRole stops macOS from moving these out of the menu they are added to.
    for (QAction* action : {actionViewInstanceDataFolder, actionViewInstanceDotMinecraftFolder, actionViewInstanceModsFolder,
                            actionViewInstanceModConfigsFolder, actionViewInstanceScreenshotsFolder})
        action->setMenuRole(QAction::NoRole);
}

void Ui_MainWindow::createBars(QMainWindow* window)
{
    mainToolBar = newToolBar(window, new QToolBar(window), "mainToolBar", Qt::TopToolBarArea);
    // Top and bottom only, so this bar stays horizontal; the instance bar below may go to the
    // sides as well and has to cope with both orientations.
    mainToolBar->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);

    newsToolBar = new QToolBar(window);
    newsToolBar->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
    newsToolBar->setIconSize(QSize(16, 16));
    // The result is ignored here and for the instance bar, as the member already holds the
    // pointer.
    newToolBar(window, newsToolBar, "newsToolBar", Qt::BottomToolBarArea);

    instanceToolBar = new WideBar(window);
    // The buttons follow their actions, menus included.
    instanceToolBar->setProperty("useDefaultAction", true);
    instanceToolBar->setIconSize(QSize(16, 16));
    instanceToolBar->setAllowedAreas(Qt::AllToolBarAreas);
    newToolBar(window, instanceToolBar, "instanceToolBar", Qt::RightToolBarArea);
}

void Ui_MainWindow::createMenus(QMainWindow* window)
{
    menuBar = new QMenuBar(window);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    fileMenu = newMenu(menuBar, "fileMenu");
    editMenu = newMenu(menuBar, "editMenu");
    viewMenu = newMenu(menuBar, "viewMenu");
    foldersMenu = newMenu(menuBar, "foldersMenu");
    // The one menu without tool tips. fillMenus adds nothing to it, so it is still empty when
    // setupUi returns.
    accountsMenu = newMenu(menuBar, "accountsMenu", false);
    helpMenu = newMenu(menuBar, "helpMenu");
    // The window takes ownership of the bar and would delete an earlier one.
    window->setMenuBar(menuBar);
}

// The order of the calls is the order of the buttons on the bars.
void Ui_MainWindow::fillBars()
{
    mainToolBar->addAction(actionAddInstance);
    mainToolBar->addSeparator();
    mainToolBar->addActions({actionFoldersButton, actionSettings, actionHelpButton, actionCheckUpdate, actionCAT, actionAccountsButton});

    // NewsBar inserts its button before the More News action, which therefore serves as the anchor
    // on this bar.
    newsToolBar->addAction(actionMoreNews);

    instanceToolBar->addAction(actionLaunchInstance);
    instanceToolBar->addAction(actionKillInstance);
    instanceToolBar->addSeparator();
    for (QAction* action : {actionEditInstance, actionChangeInstGroup, actionViewSelectedInstFolder, actionExportInstance,
                            actionCopyInstance, actionDeleteInstance, actionCreateInstanceShortcut})
        instanceToolBar->addAction(action);
}

// Adds the same action objects that the bars hold, not copies: disabling actionLaunchInstance
// greys out both the toolbar button and the File entry.
void Ui_MainWindow::fillMenus()
{
    fileMenu->addAction(actionAddInstance);
    fileMenu->addSeparator();
    fileMenu->addActions({actionLaunchInstance, actionKillInstance});
    fileMenu->addSeparator();
    // The same actions in the same order as on the instance toolbar; keep the two lists in step
    // when adding one.
    fileMenu->addActions({actionEditInstance, actionChangeInstGroup, actionViewSelectedInstFolder, actionExportInstance, actionCopyInstance,
                          actionDeleteInstance, actionCreateInstanceShortcut});
    fileMenu->addSeparator();
    fileMenu->addActions({actionSettings, actionCloseWindow});

    editMenu->addAction(actionUndoTrashInstance);

    viewMenu->addAction(actionChangeTheme);
    viewMenu->addSeparator();
    viewMenu->addActions({actionCAT, actionToggleStatusBar, actionLockToolbars});
    // QMenu doesn't draw a separator at the end of a menu, so this one shows only once further
    // entries follow it.
    viewMenu->addSeparator();

    foldersMenu->addActions({actionViewLauncherRootFolder, actionViewLogsFolder});
    foldersMenu->addSeparator();
    foldersMenu->addActions({actionViewInstanceFolder, actionViewTemplateFolder, actionViewIconsFolder, actionViewCentralModsFolder,
                             actionViewSkinsFolder, actionViewJavaFolder});
    foldersMenu->addSeparator();
    foldersMenu->addActions({actionViewWidgetThemeFolder, actionViewIconThemeFolder, actionViewCatPackFolder});

    helpMenu->addActions({actionClearMetadata, actionReportBug, actionViewLog});
    helpMenu->addSeparator();
    helpMenu->addActions({actionMATRIX, actionDISCORD, actionREDDIT});
    helpMenu->addSeparator();
    // An action's visibility counts everywhere it is placed, so hiding More News while there is no
    // news removes it from this menu as well as from the bar.
    helpMenu->addActions({actionMoreNews, actionCheckUpdate, actionOpenWiki, actionAbout});
}

// Safe to repeat after a change of language, but each run puts the raw texts back: a %1 that was
// replaced since the last run reappears and has to be filled again. Texts changed elsewhere at run
// time are overwritten in the same way.
void Ui_MainWindow::retranslateUi(QMainWindow*)
{
    setTexts(actionMoreNews, "More News...", "Open the development blog to read more news about %1.");
    setTexts(actionCAT, "&Meow", "It's a fluffy kitty :3");
    setTexts(actionToggleStatusBar, "Status Bar");
    setTexts(actionLockToolbars, "Lock Toolbars");
    setTexts(actionUndoTrashInstance, "&Undo Last Instance Deletion");
    // The letter after "&" is the mnemonic, here the second-to-last letter of the word, E.
    // Translators may move the mark to suit their own text.
    setTexts(actionAddInstance, "Add Instanc&e...", "Add a new instance.");
    setTexts(actionCheckUpdate, "&Update...", "Check for new updates for %1.");
    setTexts(actionSettings, "Setti&ngs...", "Change settings.");
    setTexts(actionManageSkins, "Manage &Skins...");
    setTexts(actionManageAccounts, "&Manage Accounts...");
    setTexts(actionLaunchInstance, "&Launch", "Launch the selected instance.");
    setTexts(actionKillInstance, "&Kill", "Kill the running instance.");
    // The key sequence goes through translation too, so a language can choose other keys. Setting
    // it again replaces the old shortcut rather than adding a second one. On macOS, Qt reads Ctrl
    // as the Command key.
    actionKillInstance->setShortcut(QKeySequence(tr("Ctrl+K")));
    setTexts(actionRenameInstance, "Rename", "Rename the selected instance.");
    setTexts(actionChangeInstGroup, "&Change Group...", "Change the selected instance's group.");
    actionChangeInstGroup->setShortcut(QKeySequence(tr("Ctrl+G")));
    setTexts(actionChangeInstIcon, "Change Icon", "Change the selected instance's icon.");
    setTexts(actionEditInstance, "&Edit...", "Change the instance settings, mods and versions.");
    actionEditInstance->setShortcut(QKeySequence(tr("Ctrl+I")));
    setTexts(actionViewSelectedInstFolder, "&Folder", "Open the selected instance's root folder in a file browser.");
    setTexts(actionDeleteInstance, "Dele&te", "Delete the selected instance.");
    setTexts(actionCopyInstance, "Cop&y...", "Copy the selected instance.");
    actionCopyInstance->setShortcut(QKeySequence(tr("Ctrl+D")));
    setTexts(actionExportInstance, "E&xport...", "Export the selected instance to supported formats.");
    setTexts(actionExportInstanceZip, "%1 (zip)");
    setTexts(actionExportInstanceMrPack, "Modrinth (mrpack)");
    setTexts(actionExportInstanceFlamePack, "CurseForge (zip)");
    setTexts(actionCreateInstanceShortcut, "Create Shortcut", "Creates a shortcut on a selected folder to launch the selected instance.");
    setTexts(actionNoAccountsAdded, "No accounts added!");
    setTexts(actionNoDefaultAccount, "No Default Account");
    actionNoDefaultAccount->setShortcut(QKeySequence(tr("Ctrl+0")));
    setTexts(actionCloseWindow, "Close &Window", "Close the current window");
    setTexts(actionViewInstanceFolder, "I&nstances", "Open the instances folder in a file browser.");
    setTexts(actionViewLauncherRootFolder, "Launcher &Data", "Open the launcher's root folder in a file browser.");
    setTexts(actionViewCentralModsFolder, "&Mods (Quick Access)", "Open the mods folder in a file browser.");
    setTexts(actionViewSkinsFolder, "&Skins", "Open the skins folder in a file browser.");
    setTexts(actionViewIconsFolder, "Instance &Icons", "Open the instance icons folder in a file browser.");
    setTexts(actionViewLogsFolder, "Launcher &Logs", "Open the logs folder in a file browser.");
    setTexts(actionChangeTheme, "Themes");
    setTexts(actionReportBug, "Report a Bug or Suggest a Feature", "Open the bug tracker to report a bug with %1.");
    setTexts(actionDISCORD, "&Discord Guild", "Open %1 Discord guild.");
    setTexts(actionMATRIX, "&Matrix Space", "Open %1 Matrix space.");
    setTexts(actionREDDIT, "Sub&reddit", "Open %1 subreddit.");
    setTexts(actionAbout, "&About %1", "View information about %1.");
    setTexts(actionClearMetadata, "&Clear Metadata Cache", "Clear cached metadata");
    setTexts(actionViewLog, "View logs", "View current and previous launcher logs");
    setTexts(actionFoldersButton, "Folders", "Open one of the folders shared between instances.");
    setTexts(actionHelpButton, "Help", "Get help with %1 or Minecraft.");
    setTexts(actionAccountsButton, "Accounts");
    setTexts(actionOpenWiki, "%1 &Wiki", "Open the %1 wiki");
    setTexts(actionViewWidgetThemeFolder, "&Widget Themes", "Open the widget themes folder in a file browser.");
    setTexts(actionViewIconThemeFolder, "I&con Themes", "Open the icon theme folder in a file browser.");
    setTexts(actionViewCatPackFolder, "&Cat Packs", "Open the cat packs folder in a file browser.");
    setTexts(actionViewJavaFolder, "&Auto Downloaded Java",
             "Open the Java folder in a file browser. Only available if the built-in Java downloader is used.");
    setTexts(actionViewTemplateFolder, "Instance &Template", "Open the template folder in a file browser.");
    setTexts(actionViewInstanceDotMinecraftFolder, ".minecraft", "Open the selected instance's .minecraft folder in a file browser.");
    setTexts(actionViewInstanceModConfigsFolder, "Mod Configs", "Open the instance's config folder in a file browser.");
    setTexts(actionViewInstanceDataFolder, "Instance Data", "Open the selected instance's root folder in a file browser.");
    setTexts(actionViewInstanceModsFolder, "Mods", "Open the instance's mods folder in a file browser.");
    setTexts(actionViewInstanceScreenshotsFolder, "Screenshots", "Open the instance's screenshots folder in a file browser.");

    // A toolbar shows no title while docked; the title names it in the list where the window lets
    // the user show and hide its bars.
    mainToolBar->setWindowTitle(tr("Main Toolbar"));
    newsToolBar->setWindowTitle(tr("News Toolbar"));
    instanceToolBar->setWindowTitle(tr("Instance Toolbar"));
    fileMenu->setTitle(tr("&File"));
    editMenu->setTitle(tr("&Edit"));
    viewMenu->setTitle(tr("&View"));
    foldersMenu->setTitle(tr("F&olders"));
    accountsMenu->setTitle(tr("&Accounts"));
    helpMenu->setTitle(tr("&Help"));
}
