/*
 * Shows the account list in a view and turns toolbar actions into calls on it. The actions work on
 * the single selected row, which selectedIndex and selectedAccount look up afresh each time, so
 * the page keeps no selection of its own. Changes go to the AccountList, and its signals lead back
 * to updateButtonStates, as does a new selection, so the enabled actions follow both the list and
 * the selection.
 */
#include "ui/settingspages/AccountListPage.h"
#include "ui_AccountListPage.h"

#include "accounts/AccountList.h"
#include "accounts/AuthFlow.h"
#include "app/Application.h"
#include "ui/dialogs/ChooseOfflineNameDialog.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/MSALoginDialog.h"
#include "ui/dialogs/SkinManageDialog.h"

#include <QEvent>
#include <QMenu>

AccountListPage::AccountListPage(QWidget* parent) : QMainWindow(parent), ui(new Ui::AccountListPage)
{
    ui->setupUi(this);
    ui->listView->setEmptyMode(VersionListView::EmptyString);
    ui->listView->setContextMenuPolicy(Qt::CustomContextMenu);

    Application* app = launcherApplication();
    m_accounts = app->accounts();
    // The model comes before the header and selection set-up: the sections exist only once there
    // is a model, and setModel gives the view a new selection model, which would leave an earlier
    // connection on the old one.
    ui->listView->setModel(m_accounts);
    QHeaderView* header = ui->listView->header();
    header->setSectionResizeMode(AccountList::ProfileNameColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(AccountList::TypeColumn, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(AccountList::StatusColumn, QHeaderView::ResizeToContents);
    ui->listView->setSelectionMode(QAbstractItemView::SingleSelection);

    connect(ui->listView->selectionModel(), &QItemSelectionModel::selectionChanged, this, &AccountListPage::updateButtonStates);
    connect(ui->listView, &QWidget::customContextMenuRequested, this, &AccountListPage::ShowContextMenu);
    // Any row, busy or not, becomes the default.
    connect(ui->listView, &QAbstractItemView::activated, this,
            [this](const QModelIndex& index) { m_accounts->setDefaultAccount(m_accounts->at(index.row())); });
    // Three kinds of change share one slot: an account starting or ending work alters what may be
    // done with it just as a changed list or default does.
    connect(m_accounts, &AccountList::listChanged, this, &AccountListPage::listChanged);
    connect(m_accounts, &AccountList::listActivityChanged, this, &AccountListPage::listChanged);
    connect(m_accounts, &AccountList::defaultAccountChanged, this, &AccountListPage::listChanged);
    updateButtonStates();

    const bool microsoft = app->capabilities().testFlag(Application::SupportsMSA);
    // The welcome names a button that is there: without a client id "Add Microsoft" is hidden.
    ui->listView->setEmptyString(
        microsoft ? tr("Welcome!\nIf you're new here, you can select the \"Add Microsoft\" button to link your Microsoft account.")
                  : tr("Welcome!\nIf you're new here, you can select the \"Add Offline\" button to add an offline account.\n\n"
                       "Signing in with Microsoft needs a Microsoft client ID, which goes into Settings, on the Services page."));
    // The capability is read once, here. A page that is already open keeps the button as it is,
    // even if the capability changes later.
    if (!microsoft) {
        ui->actionAddMicrosoft->setVisible(false);
        ui->actionAddMicrosoft->setToolTip(tr("No Microsoft Authentication client ID was set."));
    }
}

AccountListPage::~AccountListPage()
{
    delete ui;
}

void AccountListPage::retranslate()
{
    ui->retranslateUi(this);
}

QMenu* AccountListPage::createPopupMenu()
{
    // The base menu lists the toggles of the window's toolbars and can be null. This bar's toggle
    // is taken out so that the menu offers no way to hide the page's actions.
    QMenu* menu = QMainWindow::createPopupMenu();
    if (menu)
        menu->removeAction(ui->toolBar->toggleViewAction());
    return menu;
}

void AccountListPage::changeEvent(QEvent* event)
{
    // The base class still gets the event afterwards, so its own handling is kept.
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    QMainWindow::changeEvent(event);
}

QModelIndex AccountListPage::selectedIndex() const
{
    // A selected row may contribute one index per column. With single selection they share a row,
    // so the first will do; with no selection the result is invalid and its row is -1.
    const QModelIndexList selection = ui->listView->selectionModel()->selectedIndexes();
    return selection.isEmpty() ? QModelIndex() : selection.first();
}

MinecraftAccountPtr AccountListPage::selectedAccount() const
{
    // Reading data from an invalid index gives an empty variant, so no selection ends as a null
    // account. Callers test for that instead of checking the index.
    return selectedIndex().data(AccountList::AccountPointerRole).value<MinecraftAccountPtr>();
}

// The first account of a list is its default.
void AccountListPage::addAccount(const MinecraftAccountPtr& account)
{
    m_accounts->addAccount(account);
    // Counted after the add, so 1 means there is no other account that could be the default.
    if (m_accounts->count() == 1)
        m_accounts->setDefaultAccount(account);
}

void AccountListPage::on_actionAddMicrosoft_triggered()
{
    // A null account means there is nothing to add, and the list stays as it was.
    if (MinecraftAccountPtr account = MSALoginDialog::newAccount(this))
        addAccount(account);
}

void AccountListPage::on_actionAddOffline_triggered()
{
    ChooseOfflineNameDialog dialog(tr("Please enter your desired username to add your offline account."), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    MinecraftAccountPtr account = MinecraftAccount::createOffline(dialog.getUsername());
    if (!account)
        return;
    // The outcome of the login is not consulted: the account joins the list either way.
    account->login(false)->start();
    addAccount(account);
}

void AccountListPage::on_actionRemove_triggered()
{
    const QModelIndex selected = selectedIndex();
    if (!selected.isValid())
        return;
    // "No" is the default button, so pressing Enter keeps the account.
    QMessageBox* question =
        CustomMessageBox::selectable(this, tr("Remove account?"), tr("Do you really want to delete this account?"), QMessageBox::Question,
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No, nullptr, Qt::PlainText);
    if (question->exec() != QMessageBox::Yes)
        return;
    m_accounts->removeAccount(selected);
}

void AccountListPage::on_actionRefresh_triggered()
{
    if (MinecraftAccountPtr account = selectedAccount())
        m_accounts->requestRefresh(account->internalId());
}

void AccountListPage::on_actionSetDefault_triggered()
{
    if (MinecraftAccountPtr account = selectedAccount())
        m_accounts->setDefaultAccount(account);
}

void AccountListPage::on_actionNoDefault_triggered()
{
    // A null account stands for having no default. The tick on the action is then worked out in
    // updateButtonStates from the list's own state.
    m_accounts->setDefaultAccount(nullptr);
}

void AccountListPage::on_actionManageSkins_triggered()
{
    if (MinecraftAccountPtr account = selectedAccount()) {
        SkinManageDialog dialog(this, account);
        dialog.exec();
    }
}

void AccountListPage::on_actionMoveUp_triggered()
{
    // The offset is in rows, -1 for up and 1 for down. Staying inside the list is ensured by
    // updateButtonStates, which disables the move at either end.
    if (const QModelIndex selected = selectedIndex(); selected.isValid())
        m_accounts->moveAccount(selected, -1);
}

void AccountListPage::on_actionMoveDown_triggered()
{
    if (const QModelIndex selected = selectedIndex(); selected.isValid())
        m_accounts->moveAccount(selected, 1);
}

void AccountListPage::listChanged()
{
    updateButtonStates();
}

void AccountListPage::updateButtonStates()
{
    // With three accounts, row 0 can only move down, since 0 < 2, and row 2 can only move up.
    // Without a selection the row is -1 and the account null, which disables both moves and the
    // account actions.
    const int row = selectedIndex().row();
    const MinecraftAccountPtr account = selectedAccount();
    // An account at work cannot be removed, refreshed or made the default from the toolbar.
    // Refreshing and skins also need an account that is not offline, so online builds on idle.
    const bool idle = account && !account->isActive();
    const bool online = idle && account->accountData()->type != AccountType::Offline;
    ui->actionRemove->setEnabled(idle);
    ui->actionSetDefault->setEnabled(idle);
    ui->actionRefresh->setEnabled(online);
    ui->actionManageSkins->setEnabled(online);
    ui->actionMoveUp->setEnabled(row > 0);
    ui->actionMoveDown->setEnabled(row >= 0 && row < m_accounts->count() - 1);

    const bool hasDefault = bool(m_accounts->defaultAccount());
    // The action is ticked and disabled while there is no default, as there is nothing left to
    // clear.
    ui->actionNoDefault->setEnabled(hasDefault);
    ui->actionNoDefault->setChecked(!hasDefault);
}

void AccountListPage::ShowContextMenu(const QPoint& pos)
{
    // Built anew for each request and deleted here, which is possible because exec returns only
    // after the menu has closed.
    QMenu* menu = ui->toolBar->createContextMenu(this, tr("Context menu"));
    // For a scrolling view the requested position is relative to the viewport, not to the whole
    // widget. Mapping from the widget would shift the menu by the header's height.
    menu->exec(ui->listView->viewport()->mapToGlobal(pos));
    delete menu;
}
