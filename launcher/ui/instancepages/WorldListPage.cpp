/*
 * Shows an instance's worlds in a sortable list and runs actions on them. The view sits on a proxy
 * over WorldList, so selected rows are mapped back to the source before their data is read.
 * Selection changes lead to worldChanged, which decides what is enabled. Adding, copying and
 * deleting run as tasks behind a progress dialog while folder watching is paused. Because the list
 * can be rebuilt while a dialog is open, actions that ask something first keep the world's folder
 * path and not its index.
 */
#include "ui/instancepages/WorldListPage.h"
#include "ui_WorldListPage.h"

#include "app/Application.h"
#include "filesystem/DesktopServices.h"
#include "filesystem/Paths.h"
#include "instances/MinecraftInstance.h"
#include "instances/MinecraftTarget.h"
#include "resources/DataPackFolderModel.h"
#include "settings/Setting.h"
#include "settings/SettingsObject.h"
#include "tasks/ConcurrentTask.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/ProgressDialog.h"
#include "ui/framework/GenericPageProvider.h"
#include "ui/framework/GuiUtil.h"
#include "ui/framework/MultiDecorationItemDelegate.h"
#include "ui/framework/PageContainer.h"
#include "ui/instancepages/DataPackPage.h"
#include "ui/instancepages/WorldListProxyModel.h"
#include "utils/Commandline.h"
#include "utils/Json.h"
#include "utils/StringUtils.h"
#include "worlds/World.h"
#include "worlds/WorldList.h"

#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// An instance without this trait cannot start straight into a world and loses the Join action.
const QString quickPlayTrait = QStringLiteral("feature:is_quick_play_singleplayer");
// Half a minute for a tool to start, not to finish.
constexpr int ToolStartTimeoutMs = 30000;

}  // namespace

WorldListPage::WorldListPage(MinecraftInstance* instance, WorldList* worlds, QWidget* parent)
    : QMainWindow(parent), m_instance(instance), m_worlds(worlds), ui(new Ui::WorldListPage), m_toolsMenu(new QMenu(this))
{
    ui->setupUi(this);
    ui->toolBar->insertSpacer(ui->actionRefresh);

    m_proxy = new WorldListProxyModel(this);
    m_proxy->setSourceModel(m_worlds);
    QTreeView* view = ui->worldTreeView;
    view->setModel(m_proxy);
    view->setItemDelegate(new MultiDecorationItemDelegate(view));
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // The page sees the view's key presses before the view does, which is how eventFilter catches
    // Delete.
    view->installEventFilter(this);
    view->header()->setSectionResizeMode(WorldList::ColumnName, QHeaderView::Stretch);
    view->header()->setSectionResizeMode(WorldList::ColumnGameMode, QHeaderView::ResizeToContents);
    // Dates and sizes are read whole.
    view->header()->setSectionResizeMode(WorldList::ColumnLastPlayed, QHeaderView::ResizeToContents);
    view->header()->setSectionResizeMode(WorldList::ColumnSize, QHeaderView::ResizeToContents);
    view->sortByColumn(WorldList::ColumnName, Qt::AscendingOrder);

    connect(view, &QWidget::customContextMenuRequested, this, &WorldListPage::ShowContextMenu);
    // Activating a row follows the same rule as the button: with Join disabled, nothing happens.
    connect(view, &QAbstractItemView::activated, this, [this] {
        if (ui->actionJoin->isEnabled())
            on_actionJoin_triggered();
    });
    // setModel gives the view a new selection model, so this comes after it. A model reset drops
    // the selection without a selectionChanged signal, so the model's own signals are needed too,
    // or the actions would keep a stale state.
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this, &WorldListPage::worldChanged);
    connect(m_proxy, &QAbstractItemModel::rowsRemoved, this, &WorldListPage::worldChanged);
    connect(m_proxy, &QAbstractItemModel::modelReset, this, &WorldListPage::worldChanged);

    ui->actionWorldTools->setMenu(m_toolsMenu);
    // The menu opens at the mouse, and only when exactly one world is selected.
    connect(ui->actionWorldTools, &QAction::triggered, this, [this] {
        if (getSelectedWorld().isValid() && !m_toolsMenu->isEmpty())
            m_toolsMenu->popup(QCursor::pos());
    });
    // A changed tool list rebuilds the menu at once. Without the setting object it is rebuilt only
    // when the page opens.
    if (auto setting = launcherApplication()->settings()->getSetting(QStringLiteral("WorldTools")))
        connect(setting.get(), &Setting::SettingChanged, this, &WorldListPage::populateWorldToolsMenu);
    populateWorldToolsMenu();
    applyJoinRule();
    worldChanged();
}

// The base class would delete child dialogs only after this class's members, m_dataPackModel among
// them, had gone.
WorldListPage::~WorldListPage()
{
    // An open data packs dialog goes before the model its page lists.
    qDeleteAll(findChildren<QDialog*>(Qt::FindDirectChildrenOnly));
    delete ui;
}

// Traits and tools may have changed while the page was closed, so both are read again.
void WorldListPage::openedImpl()
{
    m_worlds->startWatching();
    applyJoinRule();
    populateWorldToolsMenu();
}

void WorldListPage::closedImpl()
{
    m_worlds->stopWatching();
}

void WorldListPage::retranslate()
{
    ui->retranslateUi(this);
}

QMenu* WorldListPage::createPopupMenu()
{
    QMenu* menu = QMainWindow::createPopupMenu();
    if (menu)
        menu->removeAction(ui->toolBar->toggleViewAction());
    return menu;
}

// Returning true keeps the view from handling Delete as well. Other events go on to the base
// class.
bool WorldListPage::eventFilter(QObject* object, QEvent* event)
{
    if (object == ui->worldTreeView && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        on_actionRemove_triggered();
        return true;
    }
    return QMainWindow::eventFilter(object, event);
}

bool WorldListPage::canJoin() const
{
    return m_instance && m_instance->traits().contains(quickPlayTrait);
}

void WorldListPage::applyJoinRule()
{
    // Once gone from the bar, Join stays gone while the page lives.
    if (!canJoin()) {
        ui->actionJoin->setEnabled(false);
        ui->toolBar->removeAction(ui->actionJoin);
    }
}

QModelIndexList WorldListPage::getSelectedWorlds() const
{
    QModelIndexList worlds;
    for (const QModelIndex& row : ui->worldTreeView->selectionModel()->selectedRows())
        worlds.append(m_proxy->mapToSource(row));
    return worlds;
}

// No selection and several selected rows both give an invalid index, which callers test before
// they act on a single world.
QModelIndex WorldListPage::getSelectedWorld() const
{
    const QModelIndexList rows = ui->worldTreeView->selectionModel()->selectedRows();
    return rows.size() == 1 ? m_proxy->mapToSource(rows.first()) : QModelIndex();
}

// With three worlds selected, one of which has an icon, only Remove and Reset Icon are enabled:
// the first needs any selection, the second at least one world with an icon path. The rest need
// exactly one world, and Join also the instance's trait.
void WorldListPage::worldChanged()
{
    const bool one = getSelectedWorld().isValid();
    for (QAction* action : {ui->actionCopy_Seed, ui->actionCopy, ui->actionRename, ui->actionData_Packs, ui->actionWorldTools})
        action->setEnabled(one);
    ui->actionRemove->setEnabled(ui->worldTreeView->selectionModel()->hasSelection());
    const QModelIndexList selected = getSelectedWorlds();
    ui->actionReset_Icon->setEnabled(std::any_of(selected.begin(), selected.end(), [](const QModelIndex& world) {
        return !world.data(WorldList::IconPathRole).toString().isEmpty();
    }));
    ui->actionJoin->setEnabled(one && canJoin());
}

// True means go ahead. The question comes only while the game runs, when it may have the world
// open; otherwise the answer is true at once.
bool WorldListPage::worldSafetyNagQuestion(const QString& title)
{
    if (!m_instance || !m_instance->isRunning())
        return true;
    const auto answer = QMessageBox::question(
        this, title, tr("Changing a world while Minecraft is running is potentially unsafe.\nDo you wish to proceed?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
    return answer != QMessageBox::No;
}

// Runs the task to its end with folder watching paused, so that half-finished files do not stir
// the list. A null task returns before the watch is touched, which lets callers pass on a failed
// creation unchecked.
void WorldListPage::runUnwatched(std::unique_ptr<Task> task)
{
    if (!task)
        return;
    m_worlds->stopWatching();
    ProgressDialog dialog(this);
    dialog.execWithTask(task);
    m_worlds->startWatching();
}

void WorldListPage::on_actionAdd_triggered()
{
    const QStringList files = GuiUtil::browseForFiles(displayName(), tr("Select a Minecraft world zip"),
                                                      tr("Minecraft World Zip File") + QStringLiteral(" (*.zip)"), {}, parentWidget());
    if (files.isEmpty())
        return;
    // The watch is paused once around the whole batch, which is why runUnwatched is not used here.
    // A file that yields no task is passed over and the rest still run.
    m_worlds->stopWatching();
    for (const QString& file : files) {
        if (auto task = m_worlds->createInstallWorldTask(QFileInfo(file))) {
            ProgressDialog dialog(this);
            dialog.execWithTask(task);
        }
    }
    m_worlds->startWatching();
}

void WorldListPage::on_actionJoin_triggered()
{
    const QModelIndex world = getSelectedWorld();
    if (!world.isValid())
        return;
    // The world is named by its folder, not its title: for "saves/New World" this is "New World",
    // even if the level was renamed since.
    const QString folder = QFileInfo(world.data(WorldList::FolderPathRole).toString()).fileName();
    auto target = std::make_shared<MinecraftTarget>(MinecraftTarget::parse(folder, true));
    launcherApplication()->launch(m_instance, LaunchMode::Normal, target, nullptr, QString());
}

// Cancelling gives a null string and clearing the field an empty one; callers treat both as "do
// nothing" with a single isEmpty test.
QString WorldListPage::askWorldName(const QString& label, const QString& current)
{
    bool ok = false;
    const QString name = QInputDialog::getText(this, tr("World name"), label, QLineEdit::Normal, current, &ok);
    return ok ? name : QString();
}

void WorldListPage::on_actionRename_triggered()
{
    const QModelIndex world = getSelectedWorld();
    if (!world.isValid() || !worldSafetyNagQuestion(tr("Rename World")))
        return;
    // The list may be rebuilt while the user types: the world is found again by its folder.
    const QString folder = world.data(WorldList::FolderPathRole).toString();
    const QString name = askWorldName(tr("Enter a new world name."), world.data(WorldList::LevelNameRole).toString());
    if (name.isEmpty())
        return;
    // Works on a World made from the folder, so no list row is needed here.
    World(QFileInfo(folder)).rename(name);
}

void WorldListPage::on_actionCopy_triggered()
{
    const QModelIndex world = getSelectedWorld();
    if (!world.isValid() || !worldSafetyNagQuestion(tr("Copy World")))
        return;
    // Read before the name dialog opens, since the index may no longer be valid once it closes.
    const QString folder = world.data(WorldList::FolderPathRole).toString();
    const QString name = askWorldName(tr("Enter a new name for the copy."), world.data(WorldList::LevelNameRole).toString());
    if (name.isEmpty())
        return;
    // The row is looked up at the last moment, after the user's answer.
    runUnwatched(m_worlds->createCopyWorldTask(rowOf(folder), name));
}

// Finds the row whose folder path equals the given one, or -1. The match is exact, because Qt's
// default would accept "World 2" when asked for "World". With folders a, b and c, asking for b
// gives 1.
int WorldListPage::rowOf(const QString& folder) const
{
    const QModelIndexList rows = m_worlds->match(m_worlds->index(0), WorldList::FolderPathRole, folder, 1, Qt::MatchExactly);
    return rows.isEmpty() ? -1 : rows.first().row();
}

void WorldListPage::on_actionRemove_triggered()
{
    const QModelIndexList worlds = getSelectedWorlds();
    // The Delete key arrives here even with nothing selected.
    if (worlds.isEmpty())
        return;
    const QString text = worlds.size() == 1
                             ? tr("You are about to delete \"%1\".\n"
                                  "The world may be gone forever (A LONG TIME).\n\n"
                                  "Are you sure?")
                                   .arg(StringUtils::stripFormattingCodes(worlds.first().data(WorldList::LevelNameRole).toString()))
                             : tr("You are about to delete %n world(s).\n"
                                  "These worlds may be gone forever (A LONG TIME).\n\n"
                                  "Are you sure?",
                                  nullptr, int(worlds.size()));
    // The list may be rebuilt while the question is open: the worlds are found again by their folders.
    QStringList folders;
    for (const QModelIndex& world : worlds)
        folders.append(world.data(WorldList::FolderPathRole).toString());
    QMessageBox* box = CustomMessageBox::selectable(this, tr("Confirm Deletion"), text, QMessageBox::Warning,
                                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (box->exec() != QMessageBox::Yes)
        return;
    auto tasks = std::make_unique<ConcurrentTask>(tr("Deleting worlds"), 6);
    for (const QString& folder : folders) {
        // All rows are looked up before the first task runs, so no deletion can shift them in
        // between. A folder without a task is left out; release() hands the task to the shared
        // pointer that then owns it.
        if (auto task = m_worlds->createDeleteWorldTask(rowOf(folder)))
            tasks->addTask(shared_qobject_ptr<Task>(task.release()));
    }
    runUnwatched(std::move(tasks));
}

// Opens a dialog on the "datapacks" folder inside the world and returns while it is still open, so
// the dialog is on the heap and deletes itself on closing.
void WorldListPage::on_actionData_Packs_triggered()
{
    const QModelIndex world = getSelectedWorld();
    if (!world.isValid() || !worldSafetyNagQuestion(tr("Manage Data Packs")))
        return;
    const QString folder = FS::PathCombine(world.data(WorldList::FolderPathRole).toString(), QStringLiteral("datapacks"));
    SettingsObject* settings = launcherApplication()->settings();

    auto* dialog = new QDialog(this);
    dialog->setWindowTitle(tr("Data packs for %1").arg(StringUtils::stripFormattingCodes(world.data(WorldList::LevelNameRole).toString())));
    // Blocks this page's window, so a second dialog cannot be opened and replace the model under
    // the first.
    dialog->setWindowModality(Qt::WindowModal);
    // Half the window's width and three quarters of its height, but at least 400 each: 1200 x 900
    // gives 600 x 675, and 700 x 500 gives 400 x 400. The size stands when no usable geometry was
    // saved.
    const QSize area = window()->size();
    dialog->resize(std::max(400, area.width() / 2), std::max(400, area.height() * 3 / 4));
    dialog->restoreGeometry(QByteArray::fromBase64(settings->get(QStringLiteral("DataPackDownloadGeometry")).toByteArray()));
    dialog->setAttribute(Qt::WA_DeleteOnClose);

    // The page is built by the container; the model it lists lives with this page until the next dialog.
    m_dataPackModel =
        std::make_unique<DataPackFolderModel>(folder, m_instance, !settings->get(QStringLiteral("ModMetadataDisabled")).toBool(), true);
    GenericPageProvider provider(dialog->windowTitle());
    provider.addPageCreator([this, model = m_dataPackModel.get()] { return new DataPackPage(m_instance, model); });

    auto* layout = new QVBoxLayout(dialog);
    // Enter in the page's filter must not close the dialog.
    auto* swallowEnter = new QPushButton(dialog);
    swallowEnter->setDefault(true);
    swallowEnter->hide();
    layout->addWidget(swallowEnter);
    auto* container = new PageContainer(&provider, {}, dialog);
    container->hidePageList();
    layout->addWidget(container);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close | QDialogButtonBox::Help, dialog);
    connect(buttons->button(QDialogButtonBox::Close), &QPushButton::clicked, dialog, &QDialog::close);
    connect(buttons, &QDialogButtonBox::helpRequested, container, &PageContainer::help);
    layout->addWidget(buttons);

    // finished is emitted before the closed dialog is deleted, so its geometry can still be read.
    // Base64 turns the bytes into text for the setting, and the restore above undoes it.
    connect(dialog, &QDialog::finished, this, [dialog, settings] {
        settings->set(QStringLiteral("DataPackDownloadGeometry"), QString::fromLatin1(dialog->saveGeometry().toBase64()));
    });
    dialog->open();
}

// Rebuilds the menu from a setting that holds a JSON object of tool names and commands. The map
// sorts the entries by name, and one without a name is skipped.
void WorldListPage::populateWorldToolsMenu()
{
    m_toolsMenu->clear();
    const QVariantMap tools = Json::toMap(launcherApplication()->settings()->get(QStringLiteral("WorldTools")).toString());
    for (auto tool = tools.cbegin(); tool != tools.cend(); ++tool) {
        if (tool.key().isEmpty())
            continue;
        const QString name = tool.key();
        const QString command = tool.value().toString();
        // Name and command are captured by value, because the map is gone by the time the entry is
        // clicked.
        m_toolsMenu->addAction(name, this, [this, name, command] { launchWorldTool(name, command); });
    }
    // With no usable tool the menu gets a greyed note and a way to the settings, so it still has
    // something to show.
    if (m_toolsMenu->isEmpty()) {
        m_toolsMenu->addAction(tr("No Tools Added"))->setEnabled(false);
        m_toolsMenu->addSeparator();
        m_toolsMenu->addAction(tr("Open Settings"), this,
                               [] { launcherApplication()->ShowGlobalSettings(nullptr, QStringLiteral("external-tools")); });
    }
    ui->actionWorldTools->setEnabled(getSelectedWorld().isValid());
}

void WorldListPage::launchWorldTool(const QString& name, const QString& command)
{
    const QModelIndex world = getSelectedWorld();
    if (!world.isValid() || !worldSafetyNagQuestion(name))
        return;
    const QString worldPath = world.data(WorldList::FolderPathRole).toString();
    // Holds nothing but the world's path, for filling in the command; the process itself gets the
    // system environment below.
    QProcessEnvironment variables;
    variables.insert(QStringLiteral("WORLD_PATH"), worldPath);
    // Split first, then filled in: a folder with spaces or quotes stays one argument, and no shell runs.
    QStringList arguments = Commandline::process(command, variables);
    if (arguments.isEmpty()) {
        QMessageBox::warning(this, tr("Invalid command"), tr("The tool command is empty."));
        return;
    }
    auto* process = new QProcess(this);
    process->setWorkingDirectory(worldPath);
    process->setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    // takeFirst removes the program from the list, so it has to run before the arguments are set:
    // "tool", "-x", path becomes program "tool" with arguments "-x" and path.
    process->setProgram(arguments.takeFirst());
    process->setArguments(arguments);
    process->start();
    // Waits for the start only. A process that fails is deleted after its error was read; one that
    // starts keeps the page as its parent.
    if (!process->waitForStarted(ToolStartTimeoutMs)) {
        QMessageBox::warning(this, tr("Tool failed to start!"),
                             tr("The tool could not be started.\nError: %1").arg(process->errorString()));
        delete process;
    }
}

void WorldListPage::on_actionReset_Icon_triggered()
{
    for (const QModelIndex& world : getSelectedWorlds())
        m_worlds->resetIcon(world.row());
    // Resetting icons leaves the selection alone, so no signal would disable the action
    // afterwards.
    worldChanged();
}

void WorldListPage::on_actionCopy_Seed_triggered()
{
    const QModelIndex world = getSelectedWorld();
    // The seed is a signed 64-bit number and is copied in decimal, minus sign included.
    if (world.isValid())
        GuiUtil::setClipboardText(QString::number(world.data(WorldList::SeedValueRole).toLongLong()));
}

void WorldListPage::on_actionRefresh_triggered()
{
    m_worlds->update();
}

// Opens the folder that holds the worlds, whatever is selected.
void WorldListPage::on_actionView_Folder_triggered()
{
    DesktopServices::openPath(m_worlds->dir().absolutePath(), true);
}

void WorldListPage::ShowContextMenu(const QPoint& pos)
{
    QMenu* menu = ui->toolBar->createContextMenu(this, tr("Context menu"));
    // The position is relative to the viewport, which starts below the header, so it is mapped
    // from there.
    menu->exec(ui->worldTreeView->viewport()->mapToGlobal(pos));
    delete menu;
}
