#include "ui/mainwindow/MainWindow.h"

#include "accounts/AccountList.h"
#include "app/Application.h"
#include "components/Component.h"
#include "components/PackProfile.h"
#include "filesystem/DesktopServices.h"
#include "filesystem/Paths.h"
#include "instances/InstanceCopyTask.h"
#include "instances/InstanceList.h"
#include "instances/MinecraftInstance.h"
#include "net/Environment.h"
#include "net/HttpMetaCache.h"
#include "net/NetJob.h"
#include "platforms/FlameAPI.h"
#include "platforms/FlameVersionReader.h"
#include "platforms/ModrinthAPI.h"
#include "resources/ModFolderModel.h"
#include "resources/ResourcePackFolderModel.h"
#include "resources/ResourceUtils.h"
#include "resources/ShaderPackFolderModel.h"
#include "resources/TexturePackFolderModel.h"
#include "services/IconList.h"
#include "services/NewsChecker.h"
#include "settings/SettingsObject.h"
#include "themes/ITheme.h"
#include "themes/ThemeManager.h"
#include "ui/dialogs/AboutDialog.h"
#include "ui/dialogs/CopyInstanceDialog.h"
#include "ui/dialogs/CreateShortcutDialog.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/ExportInstanceDialog.h"
#include "ui/dialogs/ExportPackDialog.h"
#include "ui/dialogs/IconPickerDialog.h"
#include "ui/dialogs/ImportResourceDialog.h"
#include "ui/dialogs/NewInstanceDialog.h"
#include "ui/dialogs/NewsDialog.h"
#include "ui/dialogs/ProgressDialog.h"
#include "ui/dialogs/SkinManageDialog.h"
#include "ui/framework/EditableLabel.h"
#include "ui/framework/GuiUtil.h"
#include "ui/framework/WideBar.h"
#include "ui/mainwindow/InstanceDirUpdate.h"
#include "ui/mainwindow/InstanceProxyModel.h"
#include "ui/mainwindow/InstanceView.h"
#include "ui/mainwindow/KonamiCode.h"
#include "ui/mainwindow/ListViewDelegate.h"
#include "utils/Json.h"
#include "utils/TimeUtils.h"
#include "utils/UserQuestions.h"
#include "versionfiles/VersionFile.h"
#include "worlds/WorldList.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QItemSelection>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrlQuery>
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

QString settingText(const char* key)
{
    return settings()->get(QLatin1String(key)).toString();
}

// A menu shows "&" as a mnemonic mark; an entry made of data keeps it as a character.
QString menuText(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QIcon accountFace(const MinecraftAccount& account)
{
    const QPixmap face = account.getFace(64, 64);
    return face.isNull() ? QIcon::fromTheme(QStringLiteral("noaccount")) : QIcon(face);
}

void showMessage(QWidget* parent, const QString& title, const QString& text, QMessageBox::Icon icon)
{
    CustomMessageBox::selectable(parent, title, text, icon, QMessageBox::Ok, QMessageBox::NoButton, nullptr, Qt::PlainText)->show();
}

// Runs a message box about the instance folder with the start-up check's informative text.
// Asked as every other question, so that whoever answers the program's questions answers this one too.
void warnAboutInstanceFolder(QWidget* parent, const QString& text, const QString& informativeText)
{
    UserQuestions::Question question;
    question.parent = parent;
    question.text = text;
    question.plainText = true;
    question.informativeText = informativeText;
    question.buttons = UserQuestions::Ok;
    question.defaultButton = UserQuestions::Ok;
    UserQuestions::askCurrent(question);
}

const QString gradientStops = QStringLiteral(
    " stop:0 rgba(125, 0, 0, 255), stop:0.166 rgba(125, 125, 0, 255), stop:0.333 rgba(0, 125, 0, 255), stop:0.5 rgba(0, 125, 125, 255), "
    "stop:0.666 rgba(0, 0, 125, 255), stop:0.833 rgba(125, 0, 125, 255), stop:1 rgba(125, 0, 0, 255));");

QString gradient(const char* direction)
{
    return QStringLiteral("background-color: qlineargradient(spread:pad, %1,").arg(QLatin1String(direction)) + gradientStops;
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : MainWindow(BuildConfig, parent) {}

MainWindow::MainWindow(const Config& build, QWidget* parent) : QMainWindow(parent), m_build(build)
{
    // Closed means gone: the application forgets the window when it announces its closing.
    setAttribute(Qt::WA_DeleteOnClose);
    ui.setupUi(this);
    setWindowIcon(Application::logo());
    setWindowTitle(QGuiApplication::applicationDisplayName());
    setAccessibleName(m_build.launcherDisplayName);

    connect(ui.instanceToolBar, &QToolBar::orientationChanged, this, &MainWindow::updateInstanceToolBarOrientation);
    ui.instanceToolBar->setMinimumWidth(120);
    buildInstanceTools();
    attachMenus();

    ui.actionReportBug->setVisible(!m_build.bugTrackerUrl.isEmpty());
    ui.actionMATRIX->setVisible(!m_build.matrixUrl.isEmpty());
    ui.actionDISCORD->setVisible(!m_build.discordUrl.isEmpty());
    ui.actionREDDIT->setVisible(!m_build.subredditUrl.isEmpty());
    ui.actionCheckUpdate->setVisible(application()->updaterEnabled());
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
    ui.actionDeleteInstance->setShortcuts({QKeySequence(tr("Backspace")), QKeySequence::Delete});
    ui.actionCloseWindow->setShortcut(QKeySequence::Close);
    connect(ui.actionCloseWindow, &QAction::triggered, application(), &Application::closeCurrentWindow);
    auto* quit = new QShortcut(QKeySequence::Quit, this, nullptr, nullptr, Qt::WindowShortcut);
    connect(quit, &QShortcut::activated, qApp, &QCoreApplication::quit);

    m_konamiDetector = new KonamiCode(this);
    connect(m_konamiDetector, &KonamiCode::triggered, this, &MainWindow::konamiTriggered);

    setUpNews();
    setUpInstanceView();

    ui.actionCAT->setPriority(QAction::LowPriority);
    m_catSeparator = ui.mainToolBar->insertSeparator(ui.actionCAT);
    updateCatState();
    connect(ui.actionCAT, &QAction::toggled, this, &MainWindow::onCatToggled);
    connect(application(), &Application::currentCatChanged, this, &MainWindow::onCatChanged);

    ui.actionToggleStatusBar->setChecked(settings()->get(QStringLiteral("StatusBarVisible")).toBool());
    connect(ui.actionToggleStatusBar, &QAction::toggled, this, &MainWindow::setStatusBarVisibility);
    setStatusBarVisibility(ui.actionToggleStatusBar->isChecked());
    ui.actionLockToolbars->setChecked(settings()->get(QStringLiteral("ToolbarsLocked")).toBool());
    connect(ui.actionLockToolbars, &QAction::toggled, this, &MainWindow::lockToolbars);
    lockToolbars(ui.actionLockToolbars->isChecked());

    connect(m_instanceView, &InstanceView::activated, this, &MainWindow::instanceActivated);
    connect(m_instanceView->selectionModel(), &QItemSelectionModel::currentChanged, this, &MainWindow::instanceChanged);
    connect(application()->icons(), &IconList::iconUpdated, this, &MainWindow::iconUpdated);
    connect(instanceList(), &InstanceList::instanceSelectRequest, this, &MainWindow::instanceSelectRequest);
    connect(application(), &Application::globalSettingsApplied, this, &MainWindow::globalSettingsClosed);

    setUpStatusBar();
    setUpAccounts();

    m_newsChecker->reloadNews();
    updateNewsLabel();

    if (application()->updaterEnabled()) {
        updatesAllowedChanged(application()->updatesAreAllowed());
        connect(ui.actionCheckUpdate, &QAction::triggered, this, &MainWindow::checkForUpdates);
    }
    connect(ui.actionUndoTrashInstance, &QAction::triggered, this, &MainWindow::undoTrashInstance);
    holdMenuShortcuts();

    const QString selected = settingText("SelectedInstance");
    if (!selected.isEmpty())
        setSelectedInstanceById(selected);

    m_instanceView->setFocus(Qt::OtherFocusReason);
    retranslateUi();
}

MainWindow::~MainWindow()
{
    // A tile's editor still open commits its name as the window goes; the question about the folder would
    // come to a window half taken down.
    disconnect(m_instanceView->itemDelegate(), nullptr, this, nullptr);
    saveRememberedSelection();
    m_newsChecker->deleteLater();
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
    updateInstanceToolIcon(QStringLiteral("default"));
    connect(m_changeIconButton, &QToolButton::clicked, this, &MainWindow::on_actionChangeInstIcon_triggered);
    layout->addWidget(m_changeIconButton);

    m_nameLabel = new EditableLabel(tools);
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    m_nameLabel->setText(tr("No Instance Selected"));
    connect(m_nameLabel, &EditableLabel::textChanged, this, &MainWindow::renameFromNameLabel);
    layout->addWidget(m_nameLabel);

    m_instanceToolsAction = ui.instanceToolBar->insertWidgetBefore(ui.actionLaunchInstance, tools);
    m_instanceToolsSeparator = ui.instanceToolBar->insertSeparator(ui.actionLaunchInstance);
}

void MainWindow::attachMenus()
{
    ui.actionFoldersButton->setMenu(ui.foldersMenu);
    if (auto* button = qobject_cast<QToolButton*>(ui.mainToolBar->widgetForAction(ui.actionFoldersButton)))
        button->setPopupMode(QToolButton::InstantPopup);

    auto* helpButtonMenu = new QMenu(this);
    helpButtonMenu->addActions(ui.helpMenu->actions());
    helpButtonMenu->removeAction(ui.actionCheckUpdate);
    ui.actionHelpButton->setMenu(helpButtonMenu);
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

void MainWindow::setUpNews()
{
    m_newsChecker = new NewsChecker(application()->network(), application()->newsFeedUrl());
    m_newsButton = new QToolButton(this);
    m_newsButton->setObjectName(QStringLiteral("newsButton"));
    m_newsButton->setIcon(QIcon::fromTheme(QStringLiteral("news")));
    m_newsButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_newsButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_newsButton->setFocusPolicy(Qt::NoFocus);
    ui.newsToolBar->insertWidget(ui.actionMoreNews, m_newsButton);
    connect(m_newsButton, &QToolButton::clicked, this, &MainWindow::newsButtonClicked);
    connect(m_newsChecker, &NewsChecker::newsLoaded, this, &MainWindow::updateNewsLabel);
    // A failed load ends the loading state as well.
    connect(m_newsChecker, &NewsChecker::newsLoadingFailed, this, &MainWindow::updateNewsLabel);
    updateNewsLabel();
}

void MainWindow::setUpInstanceView()
{
    m_instanceView = new InstanceView(ui.centralWidget);
    m_instanceView->setObjectName(QStringLiteral("instanceView"));
    m_instanceView->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* delegate = new ListViewDelegate(this);
    m_instanceView->setItemDelegate(delegate);
    connect(delegate, &ListViewDelegate::textChanged, this, &MainWindow::handleInstanceRename);
    m_instanceView->setFrameShape(QFrame::NoFrame);
    m_instanceView->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_instanceView->installEventFilter(this);
    connect(m_instanceView, &InstanceView::droppedURLs, this, &MainWindow::processURLs, Qt::QueuedConnection);
    m_instanceView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_instanceView, &QWidget::customContextMenuRequested, this, &MainWindow::showInstanceContextMenu);

    m_proxyModel = new InstanceProxyModel(this);
    m_proxyModel->setSourceModel(instanceList());
    m_proxyModel->sort(0, Qt::AscendingOrder);
    connect(m_proxyModel, &QAbstractItemModel::dataChanged, this, &MainWindow::instanceDataChanged);
    m_instanceView->setModel(m_proxyModel);
    m_instanceView->setGroupCollapsedSource([](const QString& group) { return instanceList()->isGroupCollapsed(group); });
    connect(m_instanceView, &InstanceView::groupStateChanged, instanceList(), &InstanceList::on_GroupStateChanged);
    ui.horizontalLayout->addWidget(m_instanceView);
}

void MainWindow::setUpStatusBar()
{
    m_statusLeft = new QLabel(tr("No instance selected"), this);
    m_statusLeft->setObjectName(QStringLiteral("statusLeft"));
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

void MainWindow::setUpAccounts()
{
    auto* spacer = new QWidget(this);
    spacer->setObjectName(QStringLiteral("accountsSpacer"));
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    ui.mainToolBar->insertWidget(ui.actionAccountsButton, spacer);
    ui.accountsMenu->setStyleSheet(QStringLiteral("QMenu { menu-scrollable: 1; }"));
    repopulateAccountsMenu();
    connect(ui.actionNoDefaultAccount, &QAction::triggered, this, &MainWindow::changeActiveAccount);
    AccountList* accounts = application()->accounts();
    connect(accounts, &AccountList::defaultAccountChanged, this, &MainWindow::defaultAccountChanged);
    connect(accounts, &AccountList::listActivityChanged, this, &MainWindow::defaultAccountChanged);
    connect(accounts, &AccountList::listChanged, this, &MainWindow::defaultAccountChanged);
    defaultAccountChanged();
}

// Window level

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_instanceView || event->type() != QEvent::KeyPress)
        return QMainWindow::eventFilter(watched, event);
    m_konamiDetector->input(event);
    switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_F2:
            if (m_selectedInstance)
                m_instanceView->edit(m_instanceView->currentIndex());
            return true;
        case Qt::Key_F5:
            refreshInstances();
            return true;
        case Qt::Key_Delete:
            on_actionDeleteInstance_triggered();
            return true;
        default:
            return QMainWindow::eventFilter(watched, event);
    }
}

void MainWindow::keyReleaseEvent(QKeyEvent* event)
{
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
    const bool active = ui.mainToolBar->styleSheet() == horizontal;
    for (auto& [widget, sheet] : sheets)
        widget->setStyleSheet(active ? QString() : sheet);
    qDebug() << (active ? "Super Secret Mode DEACTIVATED!" : "Super Secret Mode ACTIVATED!");
}

void MainWindow::lockToolbars(bool locked)
{
    for (QToolBar* bar : {ui.mainToolBar, static_cast<QToolBar*>(ui.instanceToolBar), ui.newsToolBar})
        bar->setMovable(!locked);
    settings()->set(QStringLiteral("ToolbarsLocked"), locked);
}

void MainWindow::updateMainToolBar()
{
    const bool menuBarInstead = settings()->get(QStringLiteral("MenuBarInsteadOfToolBar")).toBool();
    menuBar()->setVisible(menuBarInstead);
    ui.mainToolBar->setVisible(menuBar()->isNativeMenuBar() || !menuBarInstead);
}

void MainWindow::updateInstanceToolBarOrientation(Qt::Orientation orientation)
{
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
    QMenu* menu = QMainWindow::createPopupMenu();
    if (!menu)
        menu = new QMenu(this);
    menu->removeAction(ui.mainToolBar->toggleViewAction());
    menu->addAction(ui.actionToggleStatusBar);
    menu->addAction(ui.actionLockToolbars);
    return menu;
}

void MainWindow::storeWindowState()
{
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
    if (m_selectedInstance) {
        m_statusLeft->setText(m_selectedInstance->getStatusbarDescription());
    } else {
        m_statusLeft->setText(tr("No instance selected"));
        m_nameLabel->setText(tr("No Instance Selected"));
    }
    ui.retranslateUi(this);
    if (const MinecraftAccountPtr account = application()->accounts()->defaultAccount())
        ui.actionAccountsButton->setText(accountEntryText(*account));
    m_changeIconButton->setToolTip(ui.actionChangeInstIcon->toolTip());
    const QString name = m_build.launcherDisplayName;
    if (m_helpMenuButton && m_helpMenuButton->toolTip().contains(QLatin1String("%1")))
        m_helpMenuButton->setToolTip(m_helpMenuButton->toolTip().arg(name));
    for (QAction* action : ui.helpMenu->actions()) {
        if (action->text().contains(QLatin1String("%1")))
            action->setText(action->text().arg(name));
        if (action->toolTip().contains(QLatin1String("%1")))
            action->setToolTip(action->toolTip().arg(name));
    }
}

void MainWindow::globalSettingsClosed()
{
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

// Accounts

QString MainWindow::accountEntryText(const MinecraftAccount& account) const
{
    const QString name = menuText(account.displayName());
    return account.isInUse() ? tr("%1 (in use)").arg(name) : name;
}

bool MainWindow::canManageSkins() const
{
    const MinecraftAccountPtr account = application()->accounts()->defaultAccount();
    return account && account->accountData()->type == AccountType::MSA && !account->isActive();
}

void MainWindow::repopulateAccountsMenu()
{
    ui.accountsMenu->clear();
    if (QMenu* previous = ui.actionAccountsButton->menu())
        previous->deleteLater();
    auto* buttonMenu = new QMenu(this);
    buttonMenu->setObjectName(QStringLiteral("accountsButtonMenu"));
    ui.actionAccountsButton->setMenu(buttonMenu);

    AccountList* accounts = application()->accounts();
    const MinecraftAccountPtr defaultAccount = accounts->defaultAccount();
    ui.actionManageSkins->setEnabled(canManageSkins());
    if (defaultAccount)
        ui.actionAccountsButton->setText(accountEntryText(*defaultAccount));

    auto* group = new QActionGroup(buttonMenu);
    for (int row = 0; row < accounts->count(); ++row) {
        const MinecraftAccountPtr account = accounts->at(row);
        auto* entry = new QAction(accountFace(*account), accountEntryText(*account), group);
        entry->setData(row);
        entry->setCheckable(true);
        entry->setChecked(account == defaultAccount);
        if (row < 9)
            entry->setShortcut(QKeySequence(tr("Ctrl+%1").arg(row + 1)));
        ui.accountsMenu->addAction(entry);
        connect(entry, &QAction::triggered, this, &MainWindow::changeActiveAccount);
    }
    if (accounts->count() == 0) {
        ui.actionNoAccountsAdded->setEnabled(false);
        ui.accountsMenu->addAction(ui.actionNoAccountsAdded);
    }

    // Separators belong to the button menu, so they go with it on the next rebuild.
    const auto addSeparator = [this, buttonMenu] {
        auto* separator = new QAction(buttonMenu);
        separator->setSeparator(true);
        ui.accountsMenu->addAction(separator);
    };
    addSeparator();
    ui.actionNoDefaultAccount->setData(-1);
    ui.actionNoDefaultAccount->setChecked(!defaultAccount);
    group->addAction(ui.actionNoDefaultAccount);
    ui.accountsMenu->addAction(ui.actionNoDefaultAccount);
    addSeparator();
    ui.accountsMenu->addActions({ui.actionManageSkins, ui.actionManageAccounts});
    buttonMenu->addActions(ui.accountsMenu->actions());
    holdMenuShortcuts();
}

void MainWindow::holdMenuShortcuts()
{
    // A hidden menu bar (the default) takes the shortcuts of its actions with it.
    for (const QAction* entry : menuBar()->actions()) {
        const QMenu* menu = entry->menu();
        if (!menu)
            continue;
        for (QAction* action : menu->actions()) {
            if (!action->shortcuts().isEmpty())
                addAction(action);
        }
    }
}

void MainWindow::defaultAccountChanged()
{
    repopulateAccountsMenu();
    const MinecraftAccountPtr account = application()->accounts()->defaultAccount();
    if (account && !account->profileName().isEmpty()) {
        ui.actionAccountsButton->setText(accountEntryText(*account));
        ui.actionAccountsButton->setIcon(accountFace(*account));
        return;
    }
    ui.actionAccountsButton->setIcon(QIcon::fromTheme(QStringLiteral("noaccount")));
    ui.actionAccountsButton->setText(tr("Accounts"));
}

void MainWindow::changeActiveAccount()
{
    auto* action = qobject_cast<QAction*>(sender());
    if (!action || action->data().typeId() != QMetaType::Int)
        return;
    AccountList* accounts = application()->accounts();
    const int row = action->data().toInt();
    // An entry of a menu built before the list changed may name a row that is gone.
    accounts->setDefaultAccount(row >= 0 && row < accounts->count() ? accounts->at(row) : nullptr);
    defaultAccountChanged();
}

void MainWindow::on_actionManageAccounts_triggered()
{
    application()->ShowGlobalSettings(this, QStringLiteral("accounts"));
}

void MainWindow::on_actionManageSkins_triggered()
{
    if (!canManageSkins())
        return;
    SkinManageDialog dialog(this, application()->accounts()->defaultAccount());
    dialog.exec();
}

// Status bar, news, background and themes

void MainWindow::setStatusBarVisibility(bool visible)
{
    statusBar()->setVisible(visible);
    settings()->set(QStringLiteral("StatusBarVisible"), visible);
}

void MainWindow::updateStatusCenter()
{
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

void MainWindow::updateNewsLabel()
{
    if (m_newsChecker->isLoadingNews()) {
        m_newsButton->setText(tr("Loading news..."));
        m_newsButton->setEnabled(false);
        ui.actionMoreNews->setVisible(false);
        return;
    }
    const QList<NewsEntry::Ptr> entries = m_newsChecker->getNewsEntries();
    const bool hasNews = !entries.isEmpty();
    m_newsButton->setText(hasNews ? entries.first()->title() : tr("No news available."));
    m_newsButton->setEnabled(hasNews);
    ui.actionMoreNews->setVisible(hasNews);
}

void MainWindow::showNewsDialog(bool articleListHidden)
{
    NewsDialog dialog(m_newsChecker->getNewsEntries(), this);
    if (articleListHidden)
        dialog.toggleArticleList();
    dialog.exec();
}

void MainWindow::newsButtonClicked()
{
    showNewsDialog(true);
}

void MainWindow::on_actionMoreNews_triggered()
{
    showNewsDialog(false);
}

void MainWindow::updateCatState()
{
    const bool enabled = settings()->get(QStringLiteral("EnableCat")).toBool();
    bool shown = settings()->get(QStringLiteral("TheCat")).toBool();
    if (!enabled && shown) {
        settings()->set(QStringLiteral("TheCat"), false);
        shown = false;
    }
    ui.actionCAT->setVisible(enabled);
    m_catSeparator->setVisible(enabled);
    ui.actionCAT->setChecked(shown);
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
    m_instanceView->setPaintCat(settings()->get(QStringLiteral("TheCat")).toBool());
    m_instanceView->viewport()->repaint();
}

void MainWindow::updateThemeMenu()
{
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
        connect(entry, &QAction::triggered, this, [themeMenu, id = theme->id()] {
            application()->themeManager()->setApplicationTheme(id, false);
            settings()->set(QStringLiteral("ApplicationTheme"), id);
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

void MainWindow::setInstanceActionsEnabled(bool enabled)
{
    for (QAction* action : {ui.actionEditInstance, ui.actionChangeInstGroup, ui.actionViewSelectedInstFolder, ui.actionExportInstance,
                            ui.actionDeleteInstance, ui.actionCopyInstance, ui.actionCreateInstanceShortcut})
        action->setEnabled(enabled);
}

void MainWindow::instanceChanged(const QModelIndex& current, const QModelIndex&)
{
    if (m_selectedInstance) {
        disconnect(m_selectedInstance, &BaseInstance::runningStatusChanged, this, &MainWindow::refreshCurrentInstance);
        disconnect(m_selectedInstance, &BaseInstance::profilerChanged, this, &MainWindow::refreshCurrentInstance);
    }
    m_selectedInstance =
        current.isValid() ? instanceList()->getInstanceById(current.data(InstanceList::InstanceIDRole).toString()) : nullptr;
    if (!m_selectedInstance) {
        rememberSelection(QString());
        selectionBad();
        return;
    }
    BaseInstance* instance = m_selectedInstance;
    ui.instanceToolBar->setEnabled(true);
    setInstanceActionsEnabled(true);
    ui.actionLaunchInstance->setEnabled(instance->canLaunch());
    ui.actionKillInstance->setEnabled(instance->isRunning());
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
    if (!m_selectionSaveHeld) {
        m_selectionSaveHeld = settings();
        m_selectionSaveHeld->suspendSave();
        QTimer::singleShot(1000, this, &MainWindow::saveRememberedSelection);
    }
    settings()->set(QStringLiteral("SelectedInstance"), id);
}

void MainWindow::saveRememberedSelection()
{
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
    if (id.isNull())
        return;
    const QModelIndex index = instanceList()->getInstanceIndexById(id);
    if (!index.isValid())
        return;
    m_instanceView->selectionModel()->setCurrentIndex(m_proxyModel->mapFromSource(index), QItemSelectionModel::ClearAndSelect);
    updateStatusCenter();
}

void MainWindow::instanceSelectRequest(QString id)
{
    setSelectedInstanceById(id);
}

void MainWindow::refreshCurrentInstance()
{
    const QModelIndex current = m_instanceView->currentIndex();
    instanceChanged(current, current);
}

void MainWindow::instanceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    if (QItemSelection(topLeft, bottomRight).contains(m_instanceView->currentIndex()))
        refreshCurrentInstance();
}

void MainWindow::updateLaunchButton()
{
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
    m_currentIconKey = key;
    setCurrentIcon(key);
}

void MainWindow::iconUpdated(QString key)
{
    if (key == m_currentIconKey)
        setCurrentIcon(key);
}

// Instance actions

void MainWindow::editInstance(BaseInstance* instance)
{
    if (instance->canEdit()) {
        application()->showInstanceWindow(qobject_cast<MinecraftInstance*>(instance));
        return;
    }
    showMessage(this, tr("Instance not editable"),
                tr("This instance is not editable. It may be broken, invalid, or too old. Check logs for details."), QMessageBox::Critical);
}

void MainWindow::instanceActivated(QModelIndex index)
{
    if (!index.isValid())
        return;
    BaseInstance* instance = instanceList()->getInstanceById(index.data(InstanceList::InstanceIDRole).toString());
    if (!instance)
        return;
    if (settings()->get(QStringLiteral("EditInstanceOnDoubleClick")).toBool())
        editInstance(instance);
    else
        application()->launch(qobject_cast<MinecraftInstance*>(instance));
}

void MainWindow::on_actionAddInstance_triggered()
{
    addInstance();
}

void MainWindow::addInstance(const QString& url, const QMap<QString, QString>& extraInfo)
{
    QString group = settingText("LastUsedGroupForNewInstance");
    if (auto* action = qobject_cast<QAction*>(sender())) {
        const QVariantMap data = action->data().toMap();
        if (data.contains(QStringLiteral("group")))
            group = data.value(QStringLiteral("group")).toString();
    }
    NewInstanceDialog dialog(group, url, extraInfo, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    settings()->set(QStringLiteral("LastUsedGroupForNewInstance"), dialog.instGroup());
    settings()->set(QStringLiteral("LastUsedInstDirForNewInstance"), dialog.instDir());
    if (std::unique_ptr<InstanceTask> task = dialog.extractTask())
        instanceFromInstanceTask(std::move(task));
}

void MainWindow::on_actionLaunchInstance_triggered()
{
    if (m_selectedInstance && !m_selectedInstance->isRunning())
        application()->launch(qobject_cast<MinecraftInstance*>(m_selectedInstance.data()));
}

void MainWindow::on_actionKillInstance_triggered()
{
    if (m_selectedInstance && m_selectedInstance->isRunning())
        application()->kill(m_selectedInstance);
}

void MainWindow::on_actionEditInstance_triggered()
{
    if (m_selectedInstance)
        editInstance(m_selectedInstance);
}

void MainWindow::on_actionRenameInstance_triggered()
{
    if (m_selectedInstance)
        m_instanceView->edit(m_instanceView->currentIndex());
}

void MainWindow::renameFromNameLabel(const QString& text)
{
    QPointer<BaseInstance> instance = m_selectedInstance;
    if (!instance)
        return;
    const QString oldName = instance->name();
    const QModelIndex index = instanceList()->index(instanceList()->getInstIndex(instance));
    if (instanceList()->setData(index, text, Qt::EditRole))
        handleInstanceRename(oldName, instance->name());
    // A refused name shows the old one again; a moved folder is a new instance object.
    if (m_selectedInstance)
        m_nameLabel->setText(m_selectedInstance->name());
}

void MainWindow::handleInstanceRename(const QString& oldName, const QString& newName)
{
    QPointer<BaseInstance> instance = m_selectedInstance;
    if (!instance)
        return;
    const QString oldId = instance->id();
    const QString newRoot = askToUpdateInstanceDirName(instance, oldName, newName, this);
    if (newRoot.isEmpty())
        return;
    const QString newId = QFileInfo(newRoot).fileName();
    InstanceList* list = instanceList();
    const QString group = list->getInstanceGroup(oldId);
    const bool carryGroup = !group.isEmpty() && newId != oldId;
    if (carryGroup)
        list->setInstanceGroup(oldId, QString());
    list->loadList();
    if (!newId.isNull())
        setSelectedInstanceById(newId);
    if (carryGroup)
        list->setInstanceGroup(newId, group);
}

void MainWindow::on_actionChangeInstGroup_triggered()
{
    QPointer<BaseInstance> instance = m_selectedInstance;
    if (!instance)
        return;
    InstanceList* list = instanceList();
    const QString current = list->getInstanceGroup(instance->id());
    QStringList groups = list->getGroups();
    groups.prepend(QString());
    bool accepted = false;
    const QString name =
        QInputDialog::getItem(this, tr("Group name"), tr("Enter a new group name."), groups, int(groups.indexOf(current)), true, &accepted);
    if (accepted && instance)
        list->setInstanceGroup(instance->id(), name.simplified());
}

void MainWindow::on_actionChangeInstIcon_triggered()
{
    QPointer<BaseInstance> instance = m_selectedInstance;
    if (!instance)
        return;
    IconPickerDialog dialog(this);
    dialog.execWithSelection(instance->iconKey());
    if (dialog.result() != QDialog::Accepted || !instance)
        return;
    instance->setIconKey(dialog.selectedIconKey);
    updateInstanceToolIcon(dialog.selectedIconKey);
}

void MainWindow::on_actionCopyInstance_triggered()
{
    QPointer<BaseInstance> instance = m_selectedInstance;
    if (!instance)
        return;
    CopyInstanceDialog dialog(instance, this);
    if (dialog.exec() != QDialog::Accepted || !instance)
        return;
    auto task = std::make_unique<InstanceCopyTask>(instance, dialog.getChosenOptions());
    task->setName(dialog.instName());
    task->setGroup(dialog.instGroup());
    task->setIconKey(dialog.iconKey());
    instanceFromInstanceTask(std::move(task));
}

bool MainWindow::stillDeletable(const QPointer<BaseInstance>& instance)
{
    if (!instance)
        return false;
    if (!instance->isRunning())
        return true;
    CustomMessageBox::selectable(this, tr("Cannot Delete Running Instance"),
                                 tr("The selected instance is currently running and cannot be deleted. Please stop the instance before "
                                    "attempting to delete it."),
                                 QMessageBox::Warning, QMessageBox::Ok)
        ->exec();
    return false;
}

void MainWindow::on_actionDeleteInstance_triggered()
{
    // The confirmation runs event loops: the instance is held here, not through the selection, which may move.
    QPointer<BaseInstance> instance = m_selectedInstance;
    if (!stillDeletable(instance))
        return;
    const QString id = instance->id();
    const qsizetype shortcuts = instance->shortcuts().size();
    const QString shortcutClause = shortcuts == 0 ? QString() : tr(" and its %n registered shortcut(s)", nullptr, int(shortcuts));
    QMessageBox* confirmation = CustomMessageBox::selectable(
        this, tr("Confirm Deletion"),
        tr("You are about to delete \"%1\"%2.\nThe instance will be sent to your %3 if possible. If this fails the instance will be "
           "permanently deleted!\n\nAre you sure?")
            .arg(instance->name(), shortcutClause, GuiUtil::trashName()),
        QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, nullptr, Qt::PlainText);
    if (confirmation->exec() != QMessageBox::Yes)
        return;
    if (!checkLinkedInstances(id, this, tr("Deleting")))
        return;
    // A launch may have started while the questions were open, say from a second copy of the program.
    if (!stillDeletable(instance))
        return;

    InstanceList* list = instanceList();
    InstanceList::TrashResult result = InstanceList::TrashResult::NoSuchInstance;
    if (list->trashInstance(id, &result))
        ui.actionUndoTrashInstance->setEnabled(list->trashedSomething());
    else if (result == InstanceList::TrashResult::NoTrash)
        list->deleteInstance(id);
    else if (result == InstanceList::TrashResult::Failed)
        deleteAfterFailedTrash(instance, id);
    settings()->set(QStringLiteral("SelectedInstance"), QString());
    selectionBad();
}

void MainWindow::deleteAfterFailedTrash(const QPointer<BaseInstance>& instance, const QString& id)
{
    QMessageBox* question = CustomMessageBox::selectable(
        this, tr("Cannot Move to %1").arg(GuiUtil::trashName()),
        tr("\"%1\" could not be moved to your %2.\n\nDo you want to delete it permanently instead? This cannot be undone.")
            .arg(instance->name(), GuiUtil::trashName()),
        QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, nullptr, Qt::PlainText);
    if (question->exec() == QMessageBox::Yes && stillDeletable(instance))
        instanceList()->deleteInstance(id);
}

void MainWindow::undoTrashInstance()
{
    InstanceList* list = instanceList();
    if (!list->undoTrashInstance())
        QMessageBox::warning(
            this, tr("Failed to undo trashing instance"),
            tr("Some instances and shortcuts could not be restored.\nPlease check your trashbin to manually restore them."));
    ui.actionUndoTrashInstance->setEnabled(list->trashedSomething());
}

void MainWindow::on_actionExportInstance_triggered()
{
    on_actionExportInstanceZip_triggered();
}

void MainWindow::on_actionExportInstanceZip_triggered()
{
    if (!m_selectedInstance)
        return;
    ExportInstanceDialog dialog(m_selectedInstance, this);
    dialog.exec();
}

void MainWindow::on_actionExportInstanceMrPack_triggered()
{
    auto* instance = qobject_cast<MinecraftInstance*>(m_selectedInstance.data());
    if (!instance)
        return;
    ExportPackDialog dialog(instance, this, ModPlatform::ResourceProvider::MODRINTH);
    dialog.exec();
}

void MainWindow::on_actionExportInstanceFlamePack_triggered()
{
    auto* instance = qobject_cast<MinecraftInstance*>(m_selectedInstance.data());
    if (!instance)
        return;
    // An instance without the game component, or whose game version is not loaded, is no snapshot.
    const PackProfile* profile = instance->getPackProfile();
    const auto game = profile ? profile->getComponent(QStringLiteral("net.minecraft")) : nullptr;
    const VersionFile::Ptr file = game ? game->getVersionFile() : nullptr;
    if (file && file->type == QLatin1String("snapshot")) {
        QMessageBox box(this);
        box.setText(QStringLiteral("Snapshots are currently not supported by CurseForge modpacks."));
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
        return;
    }
    ExportPackDialog dialog(instance, this, ModPlatform::ResourceProvider::FLAME);
    dialog.exec();
}

void MainWindow::on_actionCreateInstanceShortcut_triggered()
{
    auto* instance = qobject_cast<MinecraftInstance*>(m_selectedInstance.data());
    if (!instance)
        return;
    CreateShortcutDialog dialog(instance, this);
    if (dialog.exec() == QDialog::Accepted)
        dialog.createShortcut();
}

void MainWindow::on_actionClearMetadata_triggered()
{
    HttpMetaCache* cache = application()->metacache();
    if (!cache->evictAll())
        CustomMessageBox::selectable(this, tr("Error"),
                                     tr("Metadata cache clear Failed!\nTo clear the metadata cache manually, press Folders -> Launcher "
                                        "Data, and after closing the launcher delete the folder named \"meta\"\n"),
                                     QMessageBox::Warning)
            ->show();
    cache->SaveNow();
}

void MainWindow::refreshInstances()
{
    instanceList()->loadList();
}

void MainWindow::on_actionViewInstanceFolder_triggered()
{
    DesktopServices::openPath(settingText("InstanceDir"));
}

void MainWindow::on_actionViewSelectedInstFolder_triggered()
{
    if (m_selectedInstance)
        DesktopServices::openPath(m_selectedInstance->instanceRoot(), false);
}

void MainWindow::on_actionViewInstanceDataFolder_triggered()
{
    on_actionViewSelectedInstFolder_triggered();
}

void MainWindow::on_actionViewInstanceDotMinecraftFolder_triggered()
{
    if (m_selectedInstance)
        DesktopServices::openPath(m_selectedInstance->gameRoot(), true);
}

void MainWindow::on_actionViewInstanceModsFolder_triggered()
{
    if (m_selectedInstance)
        DesktopServices::openPath(m_selectedInstance->modsRoot(), true);
}

void MainWindow::on_actionViewInstanceModConfigsFolder_triggered()
{
    if (m_selectedInstance)
        DesktopServices::openPath(m_selectedInstance->instanceConfigFolder(), true);
}

void MainWindow::on_actionViewInstanceScreenshotsFolder_triggered()
{
    if (m_selectedInstance)
        DesktopServices::openPath(FS::PathCombine(m_selectedInstance->gameRoot(), QStringLiteral("screenshots")), true);
}

// Tasks

bool MainWindow::runModalTask(Task* task)
{
    connect(task, &Task::failed, this, [this](const QString& reason) { showMessage(this, tr("Error"), reason, QMessageBox::Critical); });
    connect(task, &Task::succeeded, this, [this, task] {
        const QStringList warnings = task->warnings();
        if (!warnings.isEmpty())
            showMessage(this, tr("Warnings"), warnings.join(QLatin1Char('\n')), QMessageBox::Warning);
    });
    ProgressDialog progress(this);
    progress.showSkipButton(QCoreApplication::translate("ProgressDialog", "Abort"));
    return progress.execWithTask(task);
}

void MainWindow::instanceFromInstanceTask(std::unique_ptr<InstanceTask> task)
{
    // The wrapper is released when it goes out of scope, on the event loop.
    const Task::Ptr wrapper = instanceList()->wrapInstanceTask(std::move(task));
    runModalTask(wrapper.get());
}

void MainWindow::startTask(Task* task)
{
    // Finished comes after success, failure and abort alike, so no ending leaks the task.
    connect(task, &Task::finished, this, &MainWindow::taskEnd);
    m_currentTask = task;
    task->start();
}

void MainWindow::taskEnd()
{
    QObject* task = sender();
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
    const QString path = QDir(instanceFolder).absolutePath();
    const QString problem =
        tr("This is a problem: <br/> - The launcher will likely be deleted without warning by the operating system "
           "<br/> - close the launcher now and extract it to a real location, not a temporary folder");
    if (path.contains(QLatin1String("Rar$"), Qt::CaseInsensitive))
        warnAboutInstanceFolder(this, tr("Your instance folder contains 'Rar$' - that means you haven't extracted the launcher archive!"),
                                problem);
    else if (path.startsWith(QDir::tempPath()) || path.contains(QLatin1String("/TempState/")))
        warnAboutInstanceFolder(this, tr("Your instance folder is in a temporary folder: '%1'!").arg(QDir::tempPath()), problem);
}

// Groups and the grid's menu

void MainWindow::renameGroup(const QString& group)
{
    bool accepted = false;
    const QString name =
        QInputDialog::getText(this, tr("Rename group"), tr("Enter a new group name."), QLineEdit::Normal, group, &accepted).simplified();
    if (!accepted || name == group)
        return;
    const bool caseOnly = name.compare(group, Qt::CaseInsensitive) == 0;
    if (name.isEmpty() || (!caseOnly && instanceList()->getGroups().contains(name, Qt::CaseInsensitive))) {
        QMessageBox::warning(this, tr("Cannot rename group"),
                             name.isEmpty() ? tr("Cannot set empty name.") : tr("Group already exists. :/"), QMessageBox::Ok);
        return;
    }
    instanceList()->renameGroup(group, name);
}

void MainWindow::deleteGroup(const QString& group)
{
    // The group name is the user's own text: shown as typed, never as markup.
    QMessageBox question(QMessageBox::Question, tr("Delete group"), tr("Are you sure you want to delete the group '%1'?").arg(group),
                         QMessageBox::Yes | QMessageBox::No, this);
    question.setTextFormat(Qt::PlainText);
    question.setDefaultButton(QMessageBox::NoButton);
    if (question.exec() == QMessageBox::Yes)
        instanceList()->deleteGroup(group);
}

void MainWindow::setGroupIcon(const QString& group)
{
    IconPickerDialog dialog(this);
    if (dialog.execWithSelection(instanceList()->getGroupIconKey(group)) != QDialog::Accepted)
        return;
    instanceList()->setGroupIconKey(group, dialog.selectedIconKey);
    refreshGroupHeaders();
}

void MainWindow::removeGroupIcon(const QString& group)
{
    instanceList()->setGroupIconKey(group, QString());
    refreshGroupHeaders();
}

void MainWindow::refreshGroupHeaders()
{
    m_instanceView->updateGeometries();
    m_instanceView->viewport()->update();
}

void MainWindow::showInstanceContextMenu(const QPoint& pos)
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("instanceContextMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    auto* separator = new QAction(menu);
    separator->setSeparator(true);

    const QModelIndex index = m_instanceView->indexAt(pos);
    if (index.isValid()) {
        const QString name = m_selectedInstance ? m_selectedInstance->name() : index.data(Qt::DisplayRole).toString();
        menu->addAction(menuText(name))->setEnabled(false);
        menu->addAction(separator);
        menu->addActions({ui.actionRenameInstance, ui.actionChangeInstIcon});
        // The File menu's instance entries: without "Add instance" before and the window entries after.
        const QList<QAction*> fileActions = ui.fileMenu->actions();
        menu->addActions(fileActions.mid(1, fileActions.size() - 3));
    } else {
        const QString group = m_instanceView->groupNameAt(pos);
        menu->addAction(group.isEmpty() ? menuText(m_build.launcherDisplayName) : menuText(group))->setEnabled(false);
        menu->addAction(separator);
        QAction* create = menu->addAction(tr("&Create instance"));
        create->setToolTip(ui.actionAddInstance->toolTip());
        if (!group.isEmpty())
            create->setData(QVariantMap{{QStringLiteral("group"), group}});
        connect(create, &QAction::triggered, this, &MainWindow::on_actionAddInstance_triggered);
        if (!group.isEmpty()) {
            connect(menu->addAction(tr("&Delete group")), &QAction::triggered, this, [this, group] { deleteGroup(group); });
            connect(menu->addAction(tr("&Rename group")), &QAction::triggered, this, [this, group] { renameGroup(group); });
            connect(menu->addAction(tr("Change group &icon")), &QAction::triggered, this, [this, group] { setGroupIcon(group); });
            if (!instanceList()->getGroupIconKey(group).isEmpty())
                connect(menu->addAction(tr("Delete &group icon")), &QAction::triggered, this, [this, group] { removeGroupIcon(group); });
        }
    }
    menu->popup(m_instanceView->viewport()->mapToGlobal(pos));
}

// Links and files

namespace {

// The family's older scheme, still accepted for import links.
const QString olderScheme = QStringLiteral("zelthlauncher");

bool isImportLink(const QUrl& url)
{
    return url.host().toLower() == QLatin1String("import") || url.path().startsWith(QLatin1String("/import"), Qt::CaseInsensitive);
}

// Links of the program's own schemes may be sign-in answers, whose query holds the authorisation code,
// and logs can be uploaded: they show scheme and host only, other links no query.
QString loggableLink(const QUrl& url, const QString& ownScheme)
{
    if (url.scheme() == ownScheme || url.scheme() == olderScheme)
        return url.scheme() + QStringLiteral("://") + url.host();
    return url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

// The file record of a CurseForge answer: {"data": {...}}.
std::expected<ModPlatform::IndexedVersion, QString> readCurseForgeFile(const QByteArray& reply)
{
    const auto document = Json::requireDocument(reply, QStringLiteral("Document"));
    if (!document)
        return std::unexpected(document.error());
    const auto data = Json::requireIsType<QJsonObject>(document->object().value(QStringLiteral("data")), QStringLiteral("data"));
    if (!data)
        return std::unexpected(data.error());
    return FlameMod::loadIndexedPackVersion(*data, false);
}

}  // namespace

void MainWindow::processURLs(QList<QUrl> urls)
{
    const QString ownScheme = m_build.launcherBinaryName;
    for (QUrl url : urls) {
        if (url.isEmpty() || url.toString().trimmed().isEmpty())
            continue;
        qDebug().noquote() << "Processing" << loggableLink(url, ownScheme);
        if (url.scheme().isEmpty())
            url.setScheme(QStringLiteral("file"));
        LinkImport link;
        if (url.isLocalFile()) {
            importLocalFile(url.toLocalFile(), link);
            continue;
        }
        const QString scheme = url.scheme();
        const bool own = scheme == ownScheme;
        if (scheme == QLatin1String("modrinth")) {
            importModrinthLink(url);
        } else if (scheme == QLatin1String("curseforge") || (own && url.host() == QLatin1String("install"))) {
            lookUpCurseForgeFile(url, link);
            downloadAndImport(link);
        } else if (own && !isImportLink(url)) {
            passSignInAnswer(url);
        } else if ((own || scheme == olderScheme) && isImportLink(url)) {
            link.download = confirmedImportAddress(url);
            downloadAndImport(link);
        } else {
            link.download = url;
            downloadAndImport(link);
        }
    }
}

void MainWindow::importModrinthLink(const QUrl& url)
{
    const QString project = ModrinthAPI::getModpackIdFromUrl(url);
    if (project.isEmpty()) {
        showMessage(this, tr("Error"),
                    tr("Unsupported Modrinth link.\n\nZelth Launcher currently only supports modpack links such as "
                       "modrinth://modpack/fabulously-optimized."),
                    QMessageBox::Critical);
        return;
    }
    addInstance(url.toString(), {{QStringLiteral("pack_id"), project}});
}

void MainWindow::lookUpCurseForgeFile(const QUrl& url, LinkImport& link)
{
    const QUrlQuery query(url);
    if (url.scheme() != QLatin1String("curseforge")) {
        const QString platform = query.queryItemValue(QStringLiteral("platform")).toLower();
        if (platform != QLatin1String("curseforge")) {
            qDebug() << "Invalid mod distribution platform:" << platform;
            return;
        }
    }
    const QStringList addonIds = query.allQueryItemValues(QStringLiteral("addonId"));
    const QStringList fileIds = query.allQueryItemValues(QStringLiteral("fileId"));
    if (addonIds.isEmpty() || fileIds.isEmpty()) {
        qDebug().noquote() << "Invalid curseforge link:" << loggableLink(url, m_build.launcherBinaryName);
        return;
    }
    // Without a key the service answers nothing: that is said at once, and nothing is sent.
    const Net::Environment* network = Net::Environment::current();
    if (!network || !network->hasFlameAPIKey()) {
        showMessage(this, tr("Error"), tr("CurseForge is not available in this build: it has no CurseForge API key."),
                    QMessageBox::Critical);
        return;
    }
    link.extraInfo.insert(QStringLiteral("pack_id"), addonIds.first());
    link.extraInfo.insert(QStringLiteral("pack_version_id"), fileIds.first());

    const auto [job, reply] = FlameAPI::getFile(addonIds.first(), fileIds.first());
    if (!runModalTask(job.get()))
        return;
    qDebug().noquote() << "Returned CFURL Json:\n" << QString::fromUtf8(*reply);
    const auto file = readCurseForgeFile(*reply);
    if (!file) {
        showMessage(this, tr("Error"), file.error(), QMessageBox::Critical);
        return;
    }
    link.version = *file;
    link.download = QUrl(file->downloadUrl);
    if (!link.download.isValid())
        showMessage(this, tr("Error"),
                    tr("The modpack, mod, or resource %1 is blocked for third-parties! Please download it manually.").arg(file->fileName),
                    QMessageBox::Critical);
}

QUrl MainWindow::confirmedImportAddress(const QUrl& url)
{
    const QUrlQuery query(url);
    QString target;
    if (query.hasQueryItem(QStringLiteral("url"))) {
        target = query.allQueryItemValues(QStringLiteral("url"), QUrl::PrettyDecoded).first();
    } else {
        QString path = url.path();
        if (path.startsWith(QLatin1String("/import/"), Qt::CaseInsensitive))
            path = path.mid(8);
        else if (url.host().toLower() == QLatin1String("import") && path.startsWith(QLatin1Char('/')))
            path = path.mid(1);
        if (path != QLatin1String("/import"))
            target = path;
    }
    if (target.isEmpty()) {
        showMessage(this, tr("Error"), tr("Invalid import link: missing 'url' parameter."), QMessageBox::Critical);
        return {};
    }
    const QUrl address = QUrl::fromUserInput(QUrl::fromPercentEncoding(target.toUtf8()).trimmed(), QString(), QUrl::DefaultResolution);
    if (!address.isValid() || (address.scheme() != QLatin1String("https") && address.scheme() != QLatin1String("http"))) {
        showMessage(this, tr("Error"), tr("Invalid import link: URL must be http(s)."), QMessageBox::Critical);
        return {};
    }
    // Host and address come from outside: shown as they are, never as markup.
    QMessageBox question(QMessageBox::Question, tr("Install modpack"),
                         tr("Do you want to download and import a modpack from:\n%1\n\nURL:\n%2").arg(address.host(), address.toString()),
                         QMessageBox::Yes | QMessageBox::No, this);
    question.setTextFormat(Qt::PlainText);
    question.setDefaultButton(QMessageBox::Yes);
    return question.exec() == QMessageBox::Yes ? address : QUrl();
}

void MainWindow::passSignInAnswer(const QUrl& url)
{
    QVariantMap values;
    for (const auto& [name, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
        values.insert(name, value);
    emit application()->oauthReplyRecieved(values);
}

void MainWindow::downloadAndImport(LinkImport& link)
{
    if (!link.download.isValid())
        return;
    // The cache cleans the path, so that ".." in a link cannot climb out of the base.
    const MetaEntry::Ptr entry =
        application()->metacache()->resolveEntry(QStringLiteral("general"), link.download.host() + QLatin1Char('/') + link.download.path());
    // Always ask the server, conditionally when a copy is cached.
    entry->stale = true;
    auto job = makeShared<NetJob>(tr("Modpack download"), application()->network());
    job->addNetAction(Net::Request::makeCached(link.download, entry, Net::Request::Option::ApiHeaders));
    const QString archive = entry->getFullPath();
    if (runModalTask(job.get()))
        importLocalFile(archive, link);
}

void MainWindow::importLocalFile(const QString& localPath, LinkImport& link)
{
    const QString path = QDir::toNativeSeparators(localPath);
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        qDebug() << "Ignoring invalid path" << path;
        return;
    }
    const ModPlatform::ResourceType kind = ResourceUtils::identify(QFileInfo(path));
    if (ModPlatform::ResourceTypeUtils::g_VALID_RESOURCES.contains(kind))
        installIntoInstance(path, kind, link);
    else
        addInstance(path, link.extraInfo);
}

void MainWindow::installIntoInstance(const QString& path, ModPlatform::ResourceType kind, LinkImport& link)
{
    if (instanceList()->rowCount() == 0) {
        showMessage(this, tr("No instance!"),
                    tr("No instance available to add the resource to.\nPlease create a new instance before attempting to install this "
                       "resource again."),
                    QMessageBox::Critical);
        return;
    }
    ImportResourceDialog dialog(path, kind, this);
    dialog.filterBy(link.version.mcVersion, link.version.loaders);
    if (dialog.exec() != QDialog::Accepted)
        return;
    qDebug() << "Adding resource" << path << "to" << dialog.selectedInstanceKey;
    auto* instance = qobject_cast<MinecraftInstance*>(instanceList()->getInstanceById(dialog.selectedInstanceKey));
    if (!instance)
        return;

    const QPointer<MainWindow> window(this);
    const auto reportFailure = [window, path](bool installed) {
        if (!installed && window)
            showMessage(window, tr("Error"), tr("Failed to install %1.").arg(QFileInfo(path).fileName()), QMessageBox::Critical);
    };
    ResourceFolderModel* folder = nullptr;
    switch (kind) {
        case ModPlatform::ResourceType::MOD:
            folder = instance->loaderModList();
            break;
        case ModPlatform::ResourceType::RESOURCE_PACK:
            folder = instance->resourcePackList();
            break;
        case ModPlatform::ResourceType::SHADER_PACK:
            folder = instance->shaderPackList();
            break;
        case ModPlatform::ResourceType::TEXTURE_PACK:
            folder = instance->texturePackList();
            break;
        case ModPlatform::ResourceType::WORLD:
            reportFailure(instance->worldList()->installWorld(QFileInfo(path)));
            return;
        default:
            qWarning() << "Importing of Data Packs not supported at this time. Ignoring" << path;
            return;
    }
    folder->installResourceWithFlameMetadata(path, link.version, reportFailure);
}
