/*
 * Builds the launcher's main window around a grid of instances and keeps whatever depends on the
 * chosen instance in step with it. A change of the grid's current index lands in instanceChanged,
 * which sets m_selectedInstance and derives the name label, icon, action states, launch menu and
 * status text from it. Data changes and running or profiler signals take the same path by
 * replaying the current index. Toolbar, cat, status bar, theme and selection state live in the
 * shared settings object, so slots write there and the update methods read it back. Work behind
 * the actions goes to helpers such as InstanceActions and LinkDispatch, which receive the window
 * and so must be created after the widgets they use.
 */
#include "ui/mainwindow/MainWindow.h"

#include "app/Application.h"
#include "filesystem/DesktopServices.h"
#include "filesystem/Paths.h"
#include "instances/BaseInstance.h"
#include "instances/InstanceList.h"
#include "instances/InstanceTask.h"
#include "services/IconList.h"
#include "settings/SettingsObject.h"
#include "themes/ITheme.h"
#include "themes/ThemeManager.h"
#include "ui/dialogs/AboutDialog.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/NewInstanceDialog.h"
#include "ui/dialogs/ProgressDialog.h"
#include "ui/framework/EditableLabel.h"
#include "ui/framework/WideBar.h"
#include "ui/mainwindow/AccountsMenu.h"
#include "ui/mainwindow/InstanceActions.h"
#include "ui/mainwindow/InstanceContextMenu.h"
#include "ui/mainwindow/InstanceProxyModel.h"
#include "ui/mainwindow/InstanceView.h"
#include "ui/mainwindow/KonamiCode.h"
#include "ui/mainwindow/LinkDispatch.h"
#include "ui/mainwindow/ListViewDelegate.h"
#include "ui/mainwindow/NewsBar.h"
#include "utils/TimeUtils.h"
#include "utils/UserQuestions.h"

#include <QCloseEvent>
#include <QDebug>
#include <QDir>
#include <QItemSelection>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

Application* application()
{
    return launcherApplication();
}

SettingsObject* settings()
{
    return application()->settings();
}

InstanceList* instanceList()
{
    return application()->instances();
}

// A value that QVariant cannot turn into a string comes back empty, which is what the isEmpty
// checks on the remembered selection test for.
QString settingText(const char* key)
{
    return settings()->get(QLatin1String(key)).toString();
}

// Runs a message box about the instance folder with the start-up check's informative text.
// Asked as every other question, so that whoever answers the program's questions answers this one too.
void warnAboutInstanceFolder(QWidget* parent, const QString& text, const QString& informativeText)
{
    UserQuestions::Question question;
    question.parent = parent;
    question.text = text;
    // The text can contain a folder path, whose characters must not be read as markup.
    question.plainText = true;
    question.informativeText = informativeText;
    question.buttons = UserQuestions::Ok;
    question.defaultButton = UserQuestions::Ok;
    UserQuestions::askCurrent(question);
}

// The seven stops lie a sixth apart (0.166, 0.333, 0.5 and so on), and the first and last colours
// are equal, so both ends of a widget match. The text also closes the parenthesis and the
// declaration that gradient() opens; neither half is valid style sheet syntax alone.
const QString gradientStops = QStringLiteral(
    " stop:0 rgba(125, 0, 0, 255), stop:0.166 rgba(125, 125, 0, 255), stop:0.333 rgba(0, 125, 0, 255), stop:0.5 rgba(0, 125, 125, 255), "
    "stop:0.666 rgba(0, 0, 125, 255), stop:0.833 rgba(125, 0, 125, 255), stop:1 rgba(125, 0, 0, 255));");

// The direction holds the start and end points as fractions of the widget: "x1:0, y1:0, x2:1,
// y2:0" runs from left to right, and y2:1 in place of x2:1 runs from top to bottom.
QString gradient(const char* direction)
{
    return QStringLiteral("background-color: qlineargradient(spread:pad, %1,").arg(QLatin1String(direction)) + gradientStops;
}

}  // namespace

// BuildConfig is named only here in the window's code. The rest reads m_build, so a window built
// with another Config shows that one's links and names.
MainWindow::MainWindow(QWidget* parent) : MainWindow(BuildConfig, parent) {}

// The order of the steps is a chain of dependencies. buildInstanceTools creates the label and
// button that the selection code writes to, setUpInstanceView creates the view that
// InstanceActions and the cat state need, and setUpStatusBar creates the status labels. The stored
// selection is restored near the end because that runs instanceChanged, which touches nearly all
// of them.
MainWindow::MainWindow(const Config& build, QWidget* parent) : QMainWindow(parent), m_build(build)
{
    // Closed means gone: the application forgets the window when it announces its closing.
    setAttribute(Qt::WA_DeleteOnClose);
    // The on_..._triggered slots further down have no connect of their own here. They follow Qt's
    // naming scheme for automatic connection, so the names of an action and its slot must change
    // together.
    ui.setupUi(this);
    setWindowIcon(Application::logo());
    setWindowTitle(QGuiApplication::applicationDisplayName());
    setAccessibleName(m_build.launcherDisplayName);

    connect(ui.instanceToolBar, &QToolBar::orientationChanged, this, &MainWindow::updateInstanceToolBarOrientation);
    // Must precede buildInstanceTools, which takes the icon width from this minimum: the button's
    // icon area becomes 120 by 80.
    ui.instanceToolBar->setMinimumWidth(120);
    buildInstanceTools();
    attachMenus();

    ui.actionReportBug->setVisible(!m_build.bugTrackerUrl.isEmpty());
    ui.actionMATRIX->setVisible(!m_build.matrixUrl.isEmpty());
    ui.actionDISCORD->setVisible(!m_build.discordUrl.isEmpty());
    ui.actionREDDIT->setVisible(!m_build.subredditUrl.isEmpty());
    ui.actionCheckUpdate->setVisible(application()->updaterEnabled());
    // Nothing is selected yet; instanceChanged enables the bar and the actions once an instance
    // is.
    ui.instanceToolBar->setEnabled(false);
    setInstanceActionsEnabled(false);

    // The gamescope session of a handheld has no window decorations to close a window with.
    if (qEnvironmentVariable("XDG_CURRENT_DESKTOP") == QLatin1String("gamescope"))
        ui.mainToolBar->addAction(ui.actionCloseWindow);
    ui.actionViewJavaFolder->setEnabled(m_build.javaDownloaderEnabled);
    connect(ui.actionViewLog, &QAction::triggered, this, [] { application()->showLogWindow(); });

    ui.viewMenu->addAction(ui.instanceToolBar->toggleViewAction());
    ui.viewMenu->addAction(ui.newsToolBar->toggleViewAction());
    updateThemeMenu();
    updateMainToolBar();

    ui.actionAddInstance->setShortcut(QKeySequence::New);
    ui.actionSettings->setShortcut(QKeySequence::Preferences);
    ui.actionUndoTrashInstance->setShortcut(QKeySequence::Undo);
    // Both keys trigger the action. eventFilter handles Delete as well, for when it reaches the
    // grid as an ordinary key press.
    ui.actionDeleteInstance->setShortcuts({QKeySequence(tr("Backspace")), QKeySequence::Delete});
    ui.actionCloseWindow->setShortcut(QKeySequence::Close);
    connect(ui.actionCloseWindow, &QAction::triggered, application(), &Application::closeCurrentWindow);
    // The shortcut belongs to the window and not to a menu action, so it works whether or not a
    // menu bar is visible.
    auto* quit = new QShortcut(QKeySequence::Quit, this, nullptr, nullptr, Qt::WindowShortcut);
    connect(quit, &QShortcut::activated, qApp, &QCoreApplication::quit);

    m_konamiDetector = new KonamiCode(this);
    connect(m_konamiDetector, &KonamiCode::triggered, this, &MainWindow::konamiTriggered);

    m_newsBar = std::make_unique<NewsBar>(this, ui.newsToolBar, ui.actionMoreNews);
    setUpInstanceView();
    m_instanceActions = std::make_unique<InstanceActions>(this, ui, m_instanceView);
    m_links = std::make_unique<LinkDispatch>(this, m_build);

    ui.actionCAT->setPriority(QAction::LowPriority);
    m_catSeparator = ui.mainToolBar->insertSeparator(ui.actionCAT);
    // Applied before toggled is connected, so setting the check mark here does not run
    // onCatToggled and write the setting back.
    updateCatState();
    connect(ui.actionCAT, &QAction::toggled, this, &MainWindow::onCatToggled);
    connect(application(), &Application::currentCatChanged, this, &MainWindow::onCatChanged);

    ui.actionToggleStatusBar->setChecked(settings()->get(QStringLiteral("StatusBarVisible")).toBool());
    connect(ui.actionToggleStatusBar, &QAction::toggled, this, &MainWindow::setStatusBarVisibility);
    // The slot is called by hand because setChecked ran before the connect, and would also emit
    // nothing if the action already had that state. The tool bar lock below follows the same
    // pattern.
    setStatusBarVisibility(ui.actionToggleStatusBar->isChecked());
    ui.actionLockToolbars->setChecked(settings()->get(QStringLiteral("ToolbarsLocked")).toBool());
    connect(ui.actionLockToolbars, &QAction::toggled, this, &MainWindow::lockToolbars);
    lockToolbars(ui.actionLockToolbars->isChecked());

    connect(m_instanceView, &InstanceView::activated, this, [this](const QModelIndex& index) { m_instanceActions->activate(index); });
    // The selection model came into being with setModel in setUpInstanceView. Giving the view
    // another model later would replace it and leave this connection on the old one.
    connect(m_instanceView->selectionModel(), &QItemSelectionModel::currentChanged, this, &MainWindow::instanceChanged);
    connect(application()->icons(), &IconList::iconUpdated, this, &MainWindow::iconUpdated);
    connect(instanceList(), &InstanceList::instanceSelectRequest, this, &MainWindow::instanceSelectRequest);
    connect(application(), &Application::globalSettingsApplied, this, &MainWindow::globalSettingsClosed);

    setUpStatusBar();
    m_accountsMenu = std::make_unique<AccountsMenu>(this, ui, [this] { holdMenuShortcuts(); });

    m_newsBar->reload();

    if (application()->updaterEnabled()) {
        updatesAllowedChanged(application()->updatesAreAllowed());
        connect(ui.actionCheckUpdate, &QAction::triggered, this, &MainWindow::checkForUpdates);
    }
    // Runs after the menus have their actions and shortcuts, since it picks up only what is in
    // them at the time of the call.
    holdMenuShortcuts();

    const QString selected = settingText("SelectedInstance");
    if (!selected.isEmpty())
        setSelectedInstanceById(selected);

    m_instanceView->setFocus(Qt::OtherFocusReason);
    // Needs m_accountsMenu, and fills the launcher name into the action texts that still hold a
    // "%1".
    retranslateUi();
}

MainWindow::~MainWindow()
{
    // A tile's editor still open commits its name as the window goes; the question about the folder would
    // come to a window half taken down.
    disconnect(m_instanceView->itemDelegate(), nullptr, this, nullptr);
    // Releases a save still held when the window is destroyed without a close event; after
    // closeEvent it finds nothing to release.
    saveRememberedSelection();
}

void MainWindow::buildInstanceTools()
{
    auto* tools = new QWidget(this);
    tools->setObjectName(QStringLiteral("instanceToolsWidget"));
    auto* layout = new QVBoxLayout(tools);
    layout->setContentsMargins(2, 0, 2, 0);

    m_changeIconButton = new QToolButton(tools);
    m_changeIconButton->setObjectName(QStringLiteral("changeIconButton"));
    m_changeIconButton->setIconSize(QSize(ui.instanceToolBar->minimumWidth(), 80));
    m_changeIconButton->setAutoRaise(true);
    m_changeIconButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Goes through updateInstanceToolIcon rather than setting the icon directly, so that
    // m_currentIconKey matches what is shown from the start.
    updateInstanceToolIcon(QStringLiteral("default"));
    connect(m_changeIconButton, &QToolButton::clicked, this, [this] { m_instanceActions->changeIcon(); });
    layout->addWidget(m_changeIconButton);

    m_nameLabel = new EditableLabel(tools);
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    m_nameLabel->setText(tr("No Instance Selected"));
    connect(m_nameLabel, &EditableLabel::textChanged, this, &MainWindow::renameFromNameLabel);
    layout->addWidget(m_nameLabel);

    // A widget in a tool bar is shown and hidden through its action, so the action is what gets
    // kept. The separator after it also marks the place where updateInstanceToolBarOrientation
    // inserts the rename and icon actions.
    m_instanceToolsAction = ui.instanceToolBar->insertWidgetBefore(ui.actionLaunchInstance, tools);
    m_instanceToolsSeparator = ui.instanceToolBar->insertSeparator(ui.actionLaunchInstance);
}

void MainWindow::attachMenus()
{
    ui.actionFoldersButton->setMenu(ui.foldersMenu);
    // widgetForAction gives null for an action that is not on the bar, hence the check.
    // InstantPopup opens the menu on a plain click instead of triggering the action.
    if (auto* button = qobject_cast<QToolButton*>(ui.mainToolBar->widgetForAction(ui.actionFoldersButton)))
        button->setPopupMode(QToolButton::InstantPopup);

    // The button's menu holds the same QAction objects as the Help menu, so texts set in
    // retranslateUi show in both. Removing the update check takes it out of this menu only.
    auto* helpButtonMenu = new QMenu(this);
    helpButtonMenu->addActions(ui.helpMenu->actions());
    helpButtonMenu->removeAction(ui.actionCheckUpdate);
    ui.actionHelpButton->setMenu(helpButtonMenu);
    // Kept because retranslateUi has to fill the launcher name into the button's own tooltip. It
    // may be null.
    m_helpMenuButton = qobject_cast<QToolButton*>(ui.mainToolBar->widgetForAction(ui.actionHelpButton));
    if (m_helpMenuButton)
        m_helpMenuButton->setPopupMode(QToolButton::InstantPopup);
    if (auto* button = qobject_cast<QToolButton*>(ui.mainToolBar->widgetForAction(ui.actionAccountsButton)))
        button->setPopupMode(QToolButton::InstantPopup);

    auto* folderMenu = new QMenu(this);
    folderMenu->addActions({ui.actionViewInstanceDataFolder, ui.actionViewInstanceDotMinecraftFolder, ui.actionViewInstanceModsFolder,
                            ui.actionViewInstanceModConfigsFolder, ui.actionViewInstanceScreenshotsFolder});
    ui.actionViewSelectedInstFolder->setMenu(folderMenu);
    auto* exportMenu = new QMenu(this);
    exportMenu->addActions({ui.actionExportInstanceZip, ui.actionExportInstanceMrPack, ui.actionExportInstanceFlamePack});
    ui.actionExportInstance->setMenu(exportMenu);
}

void MainWindow::setUpInstanceView()
{
    m_instanceView = new InstanceView(ui.centralWidget);
    m_instanceView->setObjectName(QStringLiteral("instanceView"));
    m_instanceView->setSelectionMode(QAbstractItemView::SingleSelection);
    // A view does not take ownership of its delegate; the window as parent keeps it alive and
    // deletes it.
    auto* delegate = new ListViewDelegate(this);
    m_instanceView->setItemDelegate(delegate);
    // m_instanceActions does not exist yet when this runs. The lambda reads it at the time of a
    // rename, so the constructor may create it afterwards.
    connect(delegate, &ListViewDelegate::textChanged, this,
            [this](const QString& oldName, const QString& newName) { m_instanceActions->handleRename(oldName, newName); });
    m_instanceView->setFrameShape(QFrame::NoFrame);
    m_instanceView->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_instanceView->installEventFilter(this);
    // Queued, so that the view's drop handling has returned before the addresses are processed,
    // however long that takes.
    connect(m_instanceView, &InstanceView::droppedURLs, this, &MainWindow::processURLs, Qt::QueuedConnection);
    m_contextMenu = std::make_unique<InstanceContextMenu>(this, ui, m_instanceView, m_build);

    // Indexes coming from the view belong to this proxy and not to the instance list. Code that
    // crosses between the two uses the instance id or mapFromSource, as setSelectedInstanceById
    // does.
    m_proxyModel = new InstanceProxyModel(this);
    m_proxyModel->setSourceModel(instanceList());
    m_proxyModel->sort(0, Qt::AscendingOrder);
    connect(m_proxyModel, &QAbstractItemModel::dataChanged, this, &MainWindow::instanceDataChanged);
    m_instanceView->setModel(m_proxyModel);
    // Collapsed groups are recorded in the instance list: the view asks through this function, and
    // the connection below reports the user's changes back.
    m_instanceView->setGroupCollapsedSource([](const QString& group) { return instanceList()->isGroupCollapsed(group); });
    connect(m_instanceView, &InstanceView::groupStateChanged, instanceList(), &InstanceList::on_GroupStateChanged);
    ui.horizontalLayout->addWidget(m_instanceView);
}

void MainWindow::setUpStatusBar()
{
    m_statusLeft = new QLabel(tr("No instance selected"), this);
    m_statusLeft->setObjectName(QStringLiteral("statusLeft"));
    // Ignored disregards the label's size hint, so a long description cannot force the window
    // wider. The label gets the leftover space through its stretch of 1, while the playtime label
    // keeps its natural width with 0.
    m_statusLeft->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_statusCenter = new QLabel(tr("Total playtime: 0s"), this);
    m_statusCenter->setObjectName(QStringLiteral("statusCenter"));
    statusBar()->addPermanentWidget(m_statusLeft, 1);
    statusBar()->addPermanentWidget(m_statusCenter, 0);
    // The total follows instances coming and going, selected or not.
    InstanceList* list = instanceList();
    connect(list, &QAbstractItemModel::rowsInserted, this, &MainWindow::updateStatusCenter);
    connect(list, &QAbstractItemModel::rowsRemoved, this, &MainWindow::updateStatusCenter);
    connect(list, &QAbstractItemModel::modelReset, this, &MainWindow::updateStatusCenter);
    updateStatusCenter();
}

// Window level

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_instanceView || event->type() != QEvent::KeyPress)
        return QMainWindow::eventFilter(watched, event);
    // The detector sees each key press on the grid, including those handled below; its result does
    // not stop the key.
    m_konamiDetector->input(event);
    // Returning true ends the event here, so the view does not handle the same key a second time.
    // F2 is consumed even when no instance is selected.
    switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_F2:
            if (m_selectedInstance)
                m_instanceView->edit(m_instanceView->currentIndex());
            return true;
        case Qt::Key_F5:
            refreshInstances();
            return true;
        case Qt::Key_Delete:
            m_instanceActions->deleteSelected();
            return true;
        default:
            return QMainWindow::eventFilter(watched, event);
    }
}

void MainWindow::keyReleaseEvent(QKeyEvent* event)
{
    // With the setting off, releasing Alt shows or hides the menu bar for the moment. Nothing is
    // stored, so the next updateMainToolBar puts it back to what the setting says.
    if (event->key() == Qt::Key_Alt && !settings()->get(QStringLiteral("MenuBarInsteadOfToolBar")).toBool()) {
        menuBar()->setVisible(!menuBar()->isVisible());
        return;
    }
    QMainWindow::keyReleaseEvent(event);
}

void MainWindow::konamiTriggered()
{
    const QString horizontal = gradient("x1:0, y1:0, x2:1, y2:0");
    QList<std::pair<QWidget*, QString>> sheets{{ui.mainToolBar, horizontal},
                                               {ui.instanceToolBar, gradient("x1:0, y1:0, x2:0, y2:1")},
                                               {ui.centralWidget, gradient("x1:0, y1:0, x2:1, y2:1")},
                                               {ui.newsToolBar, horizontal},
                                               {ui.statusBar, horizontal}};
    // The main tool bar's style sheet doubles as the on/off state. The first trigger finds a
    // different sheet and applies the gradients; the next finds the exact gradient text and clears
    // all five sheets.
    const bool active = ui.mainToolBar->styleSheet() == horizontal;
    for (auto& [widget, sheet] : sheets)
        widget->setStyleSheet(active ? QString() : sheet);
    qDebug() << (active ? "Super Secret Mode DEACTIVATED!" : "Super Secret Mode ACTIVATED!");
}

void MainWindow::lockToolbars(bool locked)
{
    // The cast gives the three entries one common type, without which the braced list would not
    // compile in a range loop.
    for (QToolBar* bar : {ui.mainToolBar, static_cast<QToolBar*>(ui.instanceToolBar), ui.newsToolBar})
        bar->setMovable(!locked);
    settings()->set(QStringLiteral("ToolbarsLocked"), locked);
}

void MainWindow::updateMainToolBar()
{
    const bool menuBarInstead = settings()->get(QStringLiteral("MenuBarInsteadOfToolBar")).toBool();
    menuBar()->setVisible(menuBarInstead);
    // A native menu bar lies outside the window, so the tool bar stays even with the setting on.
    // With an in-window menu bar exactly one of the two is visible: setting on gives the menu bar,
    // off the tool bar.
    ui.mainToolBar->setVisible(menuBar()->isNativeMenuBar() || !menuBarInstead);
}

void MainWindow::updateInstanceToolBarOrientation(Qt::Orientation orientation)
{
    // Both actions are taken off first, whichever way the bar turns; removing one that is not
    // there does nothing. When vertical, the tools widget offers the icon and the name. When
    // horizontal, these two plain actions stand in for it.
    ui.instanceToolBar->removeAction(ui.actionRenameInstance);
    ui.instanceToolBar->removeAction(ui.actionChangeInstIcon);
    if (orientation == Qt::Vertical) {
        m_instanceToolsAction->setVisible(true);
    } else {
        m_instanceToolsAction->setVisible(false);
        ui.instanceToolBar->insertActionBefore(m_instanceToolsSeparator, ui.actionRenameInstance);
        ui.instanceToolBar->insertActionBefore(m_instanceToolsSeparator, ui.actionChangeInstIcon);
    }
    ui.instanceToolBar->resize(0, 0);
}

QMenu* MainWindow::createPopupMenu()
{
    // QMainWindow returns null when it has no tool bar or dock widget to list, and the two entries
    // below still need a menu.
    QMenu* menu = QMainWindow::createPopupMenu();
    if (!menu)
        menu = new QMenu(this);
    // Leaves no entry here for hiding the main tool bar, whose visibility updateMainToolBar
    // derives from a setting.
    menu->removeAction(ui.mainToolBar->toggleViewAction());
    menu->addAction(ui.actionToggleStatusBar);
    menu->addAction(ui.actionLockToolbars);
    return menu;
}

void MainWindow::storeWindowState()
{
    // saveState yields binary data; Base64 turns it into plain ASCII that a text setting can hold
    // unchanged.
    settings()->set(QStringLiteral("MainWindowState"), QString::fromLatin1(saveState().toBase64()));
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    // A window being deleted may be asked to close again; it closed once.
    if (m_closed)
        return;
    m_closed = true;
    storeWindowState();
    settings()->set(QStringLiteral("MainWindowGeometry"), QString::fromLatin1(saveGeometry().toBase64()));
    // Comes after both values are set, so that a save still held is released with them included.
    // The signal follows last, when nothing is left to store.
    saveRememberedSelection();
    emit isClosing();
}

void MainWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QMainWindow::changeEvent(event);
}

void MainWindow::retranslateUi()
{
    // An instance name is not translated, so with a selection the name label stays as it is and
    // only the description is fetched again.
    if (m_selectedInstance) {
        m_statusLeft->setText(m_selectedInstance->getStatusbarDescription());
    } else {
        m_statusLeft->setText(tr("No instance selected"));
        m_nameLabel->setText(tr("No Instance Selected"));
    }
    // Puts the freshly translated texts back, "%1" included. The tooltip copy and the replacements
    // below must therefore come after it, on every language change.
    ui.retranslateUi(this);
    m_accountsMenu->retranslate();
    m_changeIconButton->setToolTip(ui.actionChangeInstIcon->toolTip());
    const QString name = m_build.launcherDisplayName;
    if (m_helpMenuButton && m_helpMenuButton->toolTip().contains(QLatin1String("%1")))
        m_helpMenuButton->setToolTip(m_helpMenuButton->toolTip().arg(name));
    // The zip export action is added by hand because its text also names the launcher. Each text
    // is tested for "%1" first, since arg on a string without a placeholder only logs a warning.
    QList<QAction*> named = ui.helpMenu->actions();
    named.append(ui.actionExportInstanceZip);
    for (QAction* action : std::as_const(named)) {
        if (action->text().contains(QLatin1String("%1")))
            action->setText(action->text().arg(name));
        if (action->toolTip().contains(QLatin1String("%1")))
            action->setToolTip(action->toolTip().arg(name));
    }
}

void MainWindow::globalSettingsClosed()
{
    // Nothing tells which settings changed, so what may depend on one is redone here, starting
    // with the order of the tiles.
    m_proxyModel->invalidate();
    m_proxyModel->sort(0, Qt::AscendingOrder);
    updateMainToolBar();
    updateLaunchButton();
    updateThemeMenu();
    updateStatusCenter();
    updateCatState();
    storeWindowState();
    update();
}

// Launcher-level actions

void MainWindow::on_actionSettings_triggered()
{
    application()->ShowGlobalSettings(this, QStringLiteral("global-settings"));
}

void MainWindow::on_actionAbout_triggered()
{
    AboutDialog dialog(this);
    dialog.exec();
}

void MainWindow::openBuildLink(const QString& address)
{
    // TolerantMode lets QUrl mend small slips in the address, such as an unencoded space.
    DesktopServices::openUrl(QUrl(address, QUrl::TolerantMode));
}

void MainWindow::on_actionReportBug_triggered()
{
    openBuildLink(m_build.bugTrackerUrl);
}

void MainWindow::on_actionMATRIX_triggered()
{
    openBuildLink(m_build.matrixUrl);
}

void MainWindow::on_actionDISCORD_triggered()
{
    openBuildLink(m_build.discordUrl);
}

void MainWindow::on_actionREDDIT_triggered()
{
    openBuildLink(m_build.subredditUrl);
}

void MainWindow::on_actionOpenWiki_triggered()
{
    openBuildLink(m_build.helpUrl);
}

void MainWindow::on_actionViewLauncherRootFolder_triggered()
{
    // This path and "logs" below are relative, so they mean the launcher's folders only while the
    // process's working directory is the launcher's root.
    DesktopServices::openPath(QStringLiteral("."));
}

void MainWindow::on_actionViewLogsFolder_triggered()
{
    DesktopServices::openPath(QStringLiteral("logs"), true);
}

void MainWindow::on_actionViewJavaFolder_triggered()
{
    DesktopServices::openPath(application()->javaPath(), true);
}

void MainWindow::on_actionViewIconsFolder_triggered()
{
    DesktopServices::openPath(application()->icons()->getDirectory(), true);
}

void MainWindow::on_actionViewSkinsFolder_triggered()
{
    DesktopServices::openPath(settingText("SkinsDir"), true);
}

void MainWindow::on_actionViewTemplateFolder_triggered()
{
    DesktopServices::openPath(settingText("TemplateDir"), true);
}

void MainWindow::on_actionViewCentralModsFolder_triggered()
{
    DesktopServices::openPath(settingText("CentralModsDir"), true);
}

void MainWindow::on_actionViewWidgetThemeFolder_triggered()
{
    DesktopServices::openPath(application()->themeManager()->getApplicationThemesFolder().path(), true);
}

void MainWindow::on_actionViewIconThemeFolder_triggered()
{
    DesktopServices::openPath(application()->themeManager()->getIconThemesFolder().path(), true);
}

void MainWindow::on_actionViewCatPackFolder_triggered()
{
    DesktopServices::openPath(application()->themeManager()->getCatPacksFolder().path(), true);
}

void MainWindow::on_actionViewInstanceFolder_triggered()
{
    DesktopServices::openPath(settingText("InstanceDir"));
}

void MainWindow::holdMenuShortcuts()
{
    // A hidden menu bar (the default) takes the shortcuts of its actions with it.
    for (const QAction* entry : menuBar()->actions()) {
        const QMenu* menu = entry->menu();
        if (!menu)
            continue;
        for (QAction* action : menu->actions()) {
            // An action's shortcut works as long as one visible widget holds the action, so the
            // window takes it on too. Adding an action again moves it instead of doubling it,
            // which makes repeated calls harmless. Entries inside submenus are not reached.
            if (!action->shortcuts().isEmpty())
                addAction(action);
        }
    }
}

// Status bar, background and themes

void MainWindow::setStatusBarVisibility(bool visible)
{
    statusBar()->setVisible(visible);
    settings()->set(QStringLiteral("StatusBarVisible"), visible);
}

void MainWindow::updateStatusCenter()
{
    // Only visibility depends on this setting. The text below is updated even while the label is
    // hidden, so it is current when shown again.
    m_statusCenter->setVisible(settings()->get(QStringLiteral("ShowGlobalGameTime")).toBool());
    const qint64 total = instanceList()->getTotalPlayTime();
    // A total that fell to nothing must not leave the last one standing.
    if (total <= 0) {
        m_statusCenter->setText(tr("Total playtime: 0s"));
        return;
    }
    const bool withoutDays = settings()->get(QStringLiteral("ShowGameTimeWithoutDays")).toBool();
    m_statusCenter->setText(tr("Total playtime: %1").arg(Time::prettifyDuration(total, withoutDays)));
}

void MainWindow::updateCatState()
{
    const bool enabled = settings()->get(QStringLiteral("EnableCat")).toBool();
    bool shown = settings()->get(QStringLiteral("TheCat")).toBool();
    // Disabling the feature also switches the cat itself off in the settings. Enabling it again
    // later brings back the action but no cat until the user toggles it.
    if (!enabled && shown) {
        settings()->set(QStringLiteral("TheCat"), false);
        shown = false;
    }
    ui.actionCAT->setVisible(enabled);
    m_catSeparator->setVisible(enabled);
    ui.actionCAT->setChecked(shown);
    // Set directly and not left to the toggled signal, which is not emitted when the check mark
    // keeps its state and is not yet connected on the first call.
    m_instanceView->setPaintCat(shown);
    m_instanceView->viewport()->repaint();
}

void MainWindow::onCatToggled(bool on)
{
    m_instanceView->setPaintCat(on);
    m_instanceView->viewport()->repaint();
    settings()->set(QStringLiteral("TheCat"), on);
}

void MainWindow::onCatChanged(int)
{
    // The number sent is not used: whether a cat is painted comes from the setting, and the
    // repaint brings the change to the screen.
    m_instanceView->setPaintCat(settings()->get(QStringLiteral("TheCat")).toBool());
    m_instanceView->viewport()->repaint();
}

void MainWindow::updateThemeMenu()
{
    // An action does not own its menu, so without this each rebuild would leave another menu under
    // the window until that closes. deleteLater allows for the old menu still being in use during
    // the call.
    if (QMenu* previous = ui.actionChangeTheme->menu())
        previous->deleteLater();
    auto* themeMenu = new QMenu(this);
    themeMenu->setObjectName(QStringLiteral("themeMenu"));
    const QString current = settingText("ApplicationTheme");
    for (ITheme* theme : application()->themeManager()->getValidApplicationThemes()) {
        QAction* entry = themeMenu->addAction(theme->name());
        entry->setCheckable(true);
        entry->setChecked(theme->id() == current);
        entry->setData(theme->id());
        // The id is captured by value, so the entry does not depend on the theme object later.
        // Capturing the menu's pointer works because the entries are its children and vanish with
        // it.
        connect(entry, &QAction::triggered, this, [themeMenu, id = theme->id()] {
            application()->themeManager()->setApplicationTheme(id, false);
            settings()->set(QStringLiteral("ApplicationTheme"), id);
            // The entries form no exclusive group, so the check marks are set by hand. Choosing
            // the theme already in use would otherwise uncheck it, since a click toggles a
            // checkable action.
            for (QAction* other : themeMenu->actions())
                other->setChecked(other->data().toString() == id);
        });
    }
    ui.actionChangeTheme->setMenu(themeMenu);
}

void MainWindow::checkForUpdates()
{
    if (application()->updaterEnabled())
        application()->triggerUpdateCheck();
    else
        qWarning() << "Updater not set up. Cannot check for updates.";
}

void MainWindow::updatesAllowedChanged(bool allowed)
{
    if (application()->updaterEnabled())
        ui.actionCheckUpdate->setEnabled(allowed);
}

// Selection

BaseInstance* MainWindow::selectedInstance() const
{
    return m_selectedInstance;
}

// Launch and kill are absent because they depend on the instance's own state, which
// instanceChanged asks for. Export is listed, but instanceChanged narrows it afterwards with
// canExport.
void MainWindow::setInstanceActionsEnabled(bool enabled)
{
    for (QAction* action : {ui.actionEditInstance, ui.actionChangeInstGroup, ui.actionViewSelectedInstFolder, ui.actionExportInstance,
                            ui.actionDeleteInstance, ui.actionCopyInstance, ui.actionCreateInstanceShortcut})
        action->setEnabled(enabled);
}

void MainWindow::instanceChanged(const QModelIndex& current, const QModelIndex&)
{
    // This also runs as a refresh for the same instance, so the old connections must go before new
    // ones are made. Without that, three refreshes would leave one status change calling the slot
    // several times, each call adding more connections.
    if (m_selectedInstance) {
        disconnect(m_selectedInstance, &BaseInstance::runningStatusChanged, this, &MainWindow::refreshCurrentInstance);
        disconnect(m_selectedInstance, &BaseInstance::profilerChanged, this, &MainWindow::refreshCurrentInstance);
    }
    m_selectedInstance =
        current.isValid() ? instanceList()->getInstanceById(current.data(InstanceList::InstanceIDRole).toString()) : nullptr;
    if (!m_selectedInstance) {
        // Must come before selectionBad, which selects whatever id the setting still holds. With
        // the setting emptied first, a cleared selection stays cleared.
        rememberSelection(QString());
        selectionBad();
        return;
    }
    // The tile shown in the side panel is the one the actions act on: it is selected too, also when it became
    // current because the tile before it went away.
    QItemSelectionModel* selection = m_instanceView->selectionModel();
    // select changes the selection but not the current index, so it does not bring control back
    // into this method.
    if (!selection->isSelected(current))
        selection->select(current, QItemSelectionModel::ClearAndSelect);
    BaseInstance* instance = m_selectedInstance;
    ui.instanceToolBar->setEnabled(true);
    setInstanceActionsEnabled(true);
    ui.actionLaunchInstance->setEnabled(instance->canLaunch());
    ui.actionKillInstance->setEnabled(instance->isRunning());
    // Has to follow setInstanceActionsEnabled, which has just enabled the action without regard to
    // the instance.
    ui.actionExportInstance->setEnabled(instance->canExport());
    m_nameLabel->setText(instance->name());
    m_statusLeft->setText(instance->getStatusbarDescription());
    updateStatusCenter();
    updateInstanceToolIcon(instance->iconKey());
    updateLaunchButton();
    rememberSelection(instance->id());
    connect(instance, &BaseInstance::runningStatusChanged, this, &MainWindow::refreshCurrentInstance);
    connect(instance, &BaseInstance::profilerChanged, this, &MainWindow::refreshCurrentInstance);
}

// Selections come in runs (arrow keys, a reload): the settings file is written once for a run, a
// second after its start, or on closing. The value itself is in the settings at once.
void MainWindow::rememberSelection(const QString& id)
{
    // m_selectionSaveHeld is both the marker of a running wait and the object to release.
    // Selections at 0, 200 and 900 ms share the release at 1000 ms; one at 1100 ms starts a new
    // wait.
    if (!m_selectionSaveHeld) {
        m_selectionSaveHeld = settings();
        // Suspended before the set below, so that the set itself does not write the file. Each
        // suspend here is matched by one resume in saveRememberedSelection.
        m_selectionSaveHeld->suspendSave();
        QTimer::singleShot(1000, this, &MainWindow::saveRememberedSelection);
    }
    settings()->set(QStringLiteral("SelectedInstance"), id);
}

void MainWindow::saveRememberedSelection()
{
    // The timer, closeEvent and the destructor can each get here for the same wait. The first one
    // releases the save and the others return.
    if (!m_selectionSaveHeld)
        return;
    m_selectionSaveHeld->resumeSave();
    m_selectionSaveHeld = nullptr;
}

void MainWindow::selectionBad()
{
    m_selectedInstance = nullptr;
    m_statusLeft->setText(tr("No instance selected"));
    statusBar()->clearMessage();
    ui.instanceToolBar->setEnabled(false);
    setInstanceActionsEnabled(false);
    updateLaunchButton();
    m_nameLabel->setText(tr("No Instance Selected"));
    updateInstanceToolIcon(QStringLiteral("default"));
    const QString remembered = settingText("SelectedInstance");
    if (!remembered.isEmpty())
        setSelectedInstanceById(remembered);
}

void MainWindow::setSelectedInstanceById(const QString& id)
{
    // Only a null id is turned away here. An empty or unknown one gets as far as the lookup, and
    // an invalid index then leaves the present selection alone.
    if (id.isNull())
        return;
    const QModelIndex index = instanceList()->getInstanceIndexById(id);
    if (!index.isValid())
        return;
    // The list's index must be mapped, since the selection model works on the proxy's. If the
    // current index changes, currentChanged runs instanceChanged before this call returns.
    m_instanceView->selectionModel()->setCurrentIndex(m_proxyModel->mapFromSource(index), QItemSelectionModel::ClearAndSelect);
    updateStatusCenter();
}

void MainWindow::instanceSelectRequest(QString id)
{
    setSelectedInstanceById(id);
}

void MainWindow::refreshCurrentInstance()
{
    // Replays the selection path for the current tile, so that canLaunch, isRunning, name and icon
    // are read afresh. An invalid index goes the same way and clears the panel.
    const QModelIndex current = m_instanceView->currentIndex();
    instanceChanged(current, current);
}

void MainWindow::instanceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    // The signal comes from the proxy, so its range and the view's current index belong to the
    // same model. A change of rows 2 to 5 refreshes the panel when row 4 is current, but not when
    // row 6 is.
    if (QItemSelection(topLeft, bottomRight).contains(m_instanceView->currentIndex()))
        refreshCurrentInstance();
}

void MainWindow::updateLaunchButton()
{
    // One menu is created and then refilled, so frequent selection changes do not pile up menus
    // under the window. Without a selected instance it stays empty.
    QMenu* menu = ui.actionLaunchInstance->menu();
    if (menu) {
        menu->clear();
        // Submenus are children of the menu and outlive a clear.
        qDeleteAll(menu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly));
    } else {
        menu = new QMenu(this);
    }
    if (m_selectedInstance)
        m_selectedInstance->populateLaunchMenu(menu);
    ui.actionLaunchInstance->setMenu(menu);
}

void MainWindow::setCurrentIcon(const QString& key)
{
    const QIcon icon = application()->icons()->getIcon(key);
    ui.actionChangeInstIcon->setIcon(icon);
    m_changeIconButton->setIcon(icon);
}

void MainWindow::updateInstanceToolIcon(const QString& key)
{
    // Remembering the key lets iconUpdated tell whether a changed icon is the one on display;
    // other keys are ignored there.
    m_currentIconKey = key;
    setCurrentIcon(key);
}

void MainWindow::iconUpdated(QString key)
{
    if (key == m_currentIconKey)
        setCurrentIcon(key);
}

void MainWindow::renameFromNameLabel(const QString& text)
{
    QPointer<BaseInstance> instance = m_selectedInstance;
    if (!instance)
        return;
    const QString oldName = instance->name();
    // setData is called on the instance list itself, so the index is built from the list's row and
    // not taken from the view.
    const QModelIndex index = instanceList()->index(instanceList()->getInstIndex(instance));
    // The new name is read back from the instance and not taken from the text, so handleRename
    // receives what was actually stored. When setData refuses, handleRename is skipped.
    if (instanceList()->setData(index, text, Qt::EditRole))
        m_instanceActions->handleRename(oldName, instance->name());
    // A refused name shows the old one again; a moved folder is a new instance object.
    if (m_selectedInstance)
        m_nameLabel->setText(m_selectedInstance->name());
}

void MainWindow::refreshInstances()
{
    instanceList()->loadList();
}

// Creating instances and links

void MainWindow::on_actionAddInstance_triggered()
{
    addInstance();
}

void MainWindow::addInstance(const QString& url, const QMap<QString, QString>& extraInfo)
{
    QString group = settingText("LastUsedGroupForNewInstance");
    // sender() is the action whose trigger led here, also by way of
    // on_actionAddInstance_triggered, and null on a plain call. An action carrying a "group" entry
    // overrides the last used group, even with an empty name; otherwise the last used one stands.
    if (auto* action = qobject_cast<QAction*>(sender())) {
        const QVariantMap data = action->data().toMap();
        if (data.contains(QStringLiteral("group")))
            group = data.value(QStringLiteral("group")).toString();
    }
    NewInstanceDialog dialog(group, url, extraInfo, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Reached only after the dialog was accepted, so cancelling leaves the remembered group and
    // folder as they were.
    settings()->set(QStringLiteral("LastUsedGroupForNewInstance"), dialog.instGroup());
    settings()->set(QStringLiteral("LastUsedInstDirForNewInstance"), dialog.instDir());
    // The dialog may have no task to give, in which case nothing is started.
    if (std::unique_ptr<InstanceTask> task = dialog.extractTask())
        instanceFromInstanceTask(std::move(task));
}

void MainWindow::processURLs(QList<QUrl> urls)
{
    m_links->process(std::move(urls));
}

void MainWindow::showMessage(const QString& title, const QString& text, QMessageBox::Icon icon)
{
    // show returns without waiting for an answer, so the task signal handlers that call this are
    // not held up. Plain text keeps a reason or warning from being read as markup.
    CustomMessageBox::selectable(this, title, text, icon, QMessageBox::Ok, QMessageBox::NoButton, nullptr, Qt::PlainText)->show();
}

// Tasks

bool MainWindow::runModalTask(Task* task)
{
    // Both handlers are connected before the dialog runs the task, so even one that ends at once
    // is reported. The caller keeps ownership of the task.
    connect(task, &Task::failed, this, [this](const QString& reason) { showMessage(tr("Error"), reason, QMessageBox::Critical); });
    connect(task, &Task::succeeded, this, [this, task] {
        const QStringList warnings = task->warnings();
        if (!warnings.isEmpty())
            showMessage(tr("Warnings"), warnings.join(QLatin1Char('\n')), QMessageBox::Warning);
    });
    ProgressDialog progress(this);
    progress.showSkipButton(QCoreApplication::translate("ProgressDialog", "Abort"));
    return progress.execWithTask(task);
}

void MainWindow::instanceFromInstanceTask(std::unique_ptr<InstanceTask> task)
{
    // The wrapper is released when it goes out of scope, on the event loop.
    const Task::Ptr wrapper = instanceList()->wrapInstanceTask(std::move(task));
    // The raw pointer is enough because the call returns only when the progress dialog is done,
    // and the wrapper outlives it.
    runModalTask(wrapper.get());
}

void MainWindow::startTask(Task* task)
{
    // Finished comes after success, failure and abort alike, so no ending leaks the task.
    connect(task, &Task::finished, this, &MainWindow::taskEnd);
    // Set before start, because a task may finish inside that call. taskEnd then finds the pointer
    // and clears it; the other order would leave it on a task due for deletion.
    m_currentTask = task;
    task->start();
}

void MainWindow::taskEnd()
{
    // Works only when called through a signal, since the finished task is known by sender() alone.
    QObject* task = sender();
    // Another task may have been started in the meantime, so the pointer is cleared only if it
    // still means this one. The task is deleted later because it is still emitting its signal.
    if (task == m_currentTask)
        m_currentTask = nullptr;
    if (task)
        task->deleteLater();
}

// Start-up check

void MainWindow::checkInstancePathForProblems()
{
    const QString instanceFolder = settingText("InstanceDir");
    if (FS::checkProblemticPathJava(QDir(instanceFolder)))
        warnAboutInstanceFolder(this, tr("Your instance folder contains '!' and this is known to cause Java problems!"),
                                tr("You have now two options: <br/> - change the instance folder in the settings <br/> - move this "
                                   "installation of %1 to a different folder")
                                    .arg(m_build.launcherDisplayName));
    // The setting may be a relative path such as "instances", which could not match the temporary
    // folder's prefix below until made absolute.
    const QString path = QDir(instanceFolder).absolutePath();
    const QString problem =
        tr("This is a problem: <br/> - The launcher will likely be deleted without warning by the operating system "
           "<br/> - close the launcher now and extract it to a real location, not a temporary folder");
    // The archive test comes first because such a folder can also lie under the temporary one:
    // "/tmp/Rar$x/instances" fits both conditions and gets just this more specific warning. The
    // '!' check above is independent, so one path can bring up two warnings.
    if (path.contains(QLatin1String("Rar$"), Qt::CaseInsensitive))
        warnAboutInstanceFolder(this, tr("Your instance folder contains 'Rar$' - that means you haven't extracted the launcher archive!"),
                                problem);
    else if (path.startsWith(QDir::tempPath()) || path.contains(QLatin1String("/TempState/")))
        warnAboutInstanceFolder(this, tr("Your instance folder is in a temporary folder: '%1'!").arg(QDir::tempPath()), problem);
}
