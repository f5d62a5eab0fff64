/*
 * Ties the tree view, the edit fields and the actions to one ServersModel. m_currentServer is the
 * row that the fields show and that edits go to; selectionChanged and makeCurrent set it and then
 * call updateState, which refills the fields and decides what is enabled. Edits travel the other
 * way, from the fields' signals into the model's setters. m_instanceRunning follows the instance
 * and is handed to the model as its lock. Opening the page loads the list and queries the player
 * counts, closing it only ends the observation, and the destructor writes an edit still waiting.
 */
#include "ui/instancepages/ServersPage.h"
#include "ui_ServersPage.h"

#include "app/Application.h"
#include "instances/MinecraftInstance.h"
#include "instances/MinecraftTarget.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/instancepages/ServersModel.h"

#include <QDir>
#include <QMenu>

ServersPage::ServersPage(MinecraftInstance* instance, QWidget* parent)
    : QMainWindow(parent), ui(new Ui::ServersPage), m_instance(instance), m_instanceRunning(instance->isRunning())
{
    ui->setupUi(this);
    m_model = new ServersModel(instance->gameRoot(), this);

    QTreeView* view = ui->serversView;
    view->setIconSize(QSize(64, 64));
    // Has to come before the header and selection code below: the sections come from the model's
    // columns, and setting a model gives the view a new selection model.
    view->setModel(m_model);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this, &ServersPage::ShowContextMenu);
    connect(view, &QAbstractItemView::activated, this, [this](const QModelIndex& index) {
        // Activating a row bypasses the action, so its enabled state is checked here. Otherwise a
        // double click could join while the game runs.
        if (index.isValid() && ui->actionJoin->isEnabled())
            on_actionJoin_triggered();
    });

    QHeaderView* header = view->header();
    if (header->count() > 0) {
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int section = 1; section < header->count(); ++section)
            header->setSectionResizeMode(section, QHeaderView::ResizeToContents);
    }

    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this, &ServersPage::selectionChanged);
    // Removing rows above the current one shifts its number without a change of selection, so
    // m_currentServer has to be read again.
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &ServersPage::selectionChanged);
    // A selection model clears itself without signals on a reset. This connection drops the old
    // row and also brings a new load error onto the page.
    connect(m_model, &QAbstractItemModel::modelReset, this, &ServersPage::selectionChanged);
    connect(instance, &BaseInstance::runningStatusChanged, this, &ServersPage::runningStateChanged);
    connect(ui->nameLine, &QLineEdit::textEdited, this, &ServersPage::nameEdited);
    connect(ui->addressLine, &QLineEdit::textEdited, this, &ServersPage::addressEdited);
    connect(ui->resourceComboBox, &QComboBox::currentIndexChanged, this, &ServersPage::resourceIndexChanged);

    if (m_instanceRunning)
        m_model->setLocked(true);
    updateState();
}

ServersPage::~ServersPage()
{
    // The model is a child and dies after this body, together with the timer that would have saved
    // the edit.
    m_model->saveIfDirty();
    delete ui;
}

void ServersPage::openedImpl()
{
    // Loading comes first, because the query goes through the rows the model holds at that moment.
    m_model->setObserved(true);
    m_model->queryServersStatus();
}

void ServersPage::closedImpl()
{
    m_model->setObserved(false);
}

void ServersPage::retranslate()
{
    ui->retranslateUi(this);
}

QMenu* ServersPage::createPopupMenu()
{
    QMenu* menu = QMainWindow::createPopupMenu();
    // Qt returns null for a window without tool bars and dock widgets.
    if (menu)
        menu->removeAction(ui->toolBar->toggleViewAction());
    return menu;
}

void ServersPage::updateState()
{
    // Edits of a list whose file could not be read could never be saved: it is shown, not changed.
    const QString& loadError = m_model->loadError();
    ui->loadErrorLabel->setVisible(!loadError.isEmpty());
    ui->loadErrorLabel->setText(tr("The server list %1 could not be read (%2). It is left as it is, and the list cannot be changed "
                                   "here until the file can be read.")
                                    .arg(QDir::toNativeSeparators(m_model->filePath()), loadError));
    const bool changeable = !m_instanceRunning && loadError.isEmpty();

    const Server* server = m_model->serverAt(m_currentServer);
    // Joining needs one server and a game that is not running, but no readable file: rows kept
    // from an earlier load can still be joined. A current row without a selection counts as well,
    // hence <= 1.
    const bool single = server && selectedRows().size() <= 1 && !m_instanceRunning;
    const bool editing = single && changeable;
    for (QWidget* field :
         {static_cast<QWidget*>(ui->nameLine), static_cast<QWidget*>(ui->addressLine), static_cast<QWidget*>(ui->resourceComboBox)})
        field->setEnabled(editing);
    ui->actionMove_Up->setEnabled(editing);
    ui->actionMove_Down->setEnabled(editing);
    ui->actionJoin->setEnabled(single);
    ui->actionRemove->setEnabled(changeable && !selectedRows().isEmpty());
    ui->actionAdd->setEnabled(changeable);

    // Filled by the page, not edited: only the user's edits reach the model.
    ui->addressLine->setText(server ? server->address : QString());
    ui->nameLine->setText(server ? server->name : QString());
    // Unlike textEdited, currentIndexChanged also fires for this call. The value then comes back
    // to the model for the same row and is dropped there as unchanged. The entries must stand in
    // the order of the enum's values.
    ui->resourceComboBox->setCurrentIndex(server ? static_cast<int>(server->acceptTextures) : 0);
}

QList<int> ServersPage::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& index : ui->serversView->selectionModel()->selectedRows())
        rows.append(index.row());
    return rows;
}

void ServersPage::selectionChanged()
{
    const QModelIndex current = ui->serversView->selectionModel()->currentIndex();
    // Updated before updateState fills the fields, so that signals from the filling reach the
    // newly chosen server and not the previous one.
    m_currentServer = current.isValid() ? current.row() : -1;
    updateState();
}

void ServersPage::makeCurrent(int row)
{
    ui->serversView->selectionModel()->setCurrentIndex(m_model->index(row, 0),
                                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Set by hand because the selection may not change at all: after a move it has already
    // followed the server to its new row, and selectionChanged stays silent.
    m_currentServer = row;
    updateState();
}

void ServersPage::on_actionAdd_triggered()
{
    Server server;
    server.name = tr("Minecraft Server");
    // The new entry goes right below the current one: 2 gives 3. With no current server, -1 gives
    // 0, the top of the list.
    const int row = m_model->insertServer(m_currentServer + 1, server);
    if (row < 0)
        return;
    // Enables the name field through updateState, which has to happen before setFocus, as a
    // disabled widget takes no focus.
    makeCurrent(row);
    ui->nameLine->setFocus();
    ui->nameLine->selectAll();
}

void ServersPage::on_actionRemove_triggered()
{
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return;
    const QString text = rows.size() == 1 ? tr("You are about to remove \"%1\".\n"
                                               "This is permanent and the server will be gone from your list forever (A LONG TIME).\n\n"
                                               "Are you sure?")
                                                .arg(m_model->serverAt(rows.first())->name)
                                          : tr("You are about to remove the %n selected servers.\n"
                                               "This is permanent and the servers will be gone from your list forever (A LONG TIME).\n\n"
                                               "Are you sure?",
                                               nullptr, static_cast<int>(rows.size()));
    // The names come from the file: shown as they are, never as markup.
    QMessageBox* box = CustomMessageBox::selectable(this, tr("Confirm Removal"), text, QMessageBox::Warning,
                                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No, nullptr, Qt::PlainText);
    // Should the game have started while the question was open, the locked model refuses the
    // removal.
    if (box->exec() == QMessageBox::Yes)
        m_model->removeServers(rows);
}

void ServersPage::on_actionMove_Up_triggered()
{
    // The server keeps being the current one at its new row, so repeated clicks carry it further
    // until the model refuses at the top.
    if (m_model->moveServerUp(m_currentServer))
        makeCurrent(m_currentServer - 1);
}

void ServersPage::on_actionMove_Down_triggered()
{
    if (m_model->moveServerDown(m_currentServer))
        makeCurrent(m_currentServer + 1);
}

void ServersPage::on_actionJoin_triggered()
{
    const Server* server = m_model->serverAt(m_currentServer);
    if (!server)
        return;
    // Only the address is handed over. An edit still pending is written by setLocked once the
    // instance reports that it runs.
    auto target = std::make_shared<MinecraftTarget>(MinecraftTarget::parse(server->address, false));
    launcherApplication()->launch(m_instance, LaunchMode::Normal, std::move(target), nullptr, QString());
}

void ServersPage::on_actionRefresh_triggered()
{
    m_model->queryServersStatus();
}

void ServersPage::runningStateChanged(bool running)
{
    if (running == m_instanceRunning)
        return;
    m_instanceRunning = running;
    m_model->setLocked(running);
    updateState();
}

void ServersPage::nameEdited(const QString& name)
{
    // The page does not listen to dataChanged, so typing does not refill the line and move the
    // cursor.
    m_model->setServerName(m_currentServer, name);
}

void ServersPage::addressEdited(const QString& address)
{
    m_model->setServerAddress(m_currentServer, address);
}

void ServersPage::resourceIndexChanged(int index)
{
    // A combo box reports -1 when no entry is chosen, which is no policy to store.
    if (index < 0)
        return;
    m_model->setServerAcceptTextures(m_currentServer, static_cast<Server::AcceptsTextures>(index));
}

void ServersPage::ShowContextMenu(const QPoint& pos)
{
    QMenu* menu = ui->toolBar->createContextMenu(this, tr("Context menu"));
    // A scroll area reports the position relative to its viewport, so it is mapped from there and
    // not from the view. exec returns once the menu has closed, and only then may it be deleted.
    menu->exec(ui->serversView->viewport()->mapToGlobal(pos));
    delete menu;
}
