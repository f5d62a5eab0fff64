/*
 * Fills the menu and the toolbar button's menu with the same actions, and throws them away and
 * builds them again on each change. The list's signals and a choice in the menu both lead to
 * defaultAccountChanged(), which calls repopulate() and then settles the button's face and text.
 * Each entry carries its row as data, which changeActiveAccount() turns back into an account. What
 * a build creates is owned through the button menu, so deleting that menu clears the whole build.
 */
#include "ui/mainwindow/AccountsMenu.h"

#include "accounts/AccountList.h"
#include "app/Application.h"
#include "ui/dialogs/SkinManageDialog.h"
#include "ui/mainwindow/MenuText.h"
#include "ui/mainwindow/Ui_MainWindow.h"

#include <QActionGroup>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>

namespace {

Application* application()
{
    return launcherApplication();
}

QIcon accountFace(const MinecraftAccount& account)
{
    const QPixmap face = account.getFace(64, 64);
    return face.isNull() ? QIcon::fromTheme(QStringLiteral("noaccount")) : QIcon(face);
}

}  // namespace

AccountsMenu::AccountsMenu(QMainWindow* window, Ui_MainWindow& ui, std::function<void()> menusChanged)
    : m_window(window), m_ui(ui), m_menusChanged(std::move(menusChanged))
{
    // The expanding spacer goes in before the button and takes the spare room, which pushes the
    // button to the far end.
    auto* spacer = new QWidget(window);
    spacer->setObjectName(QStringLiteral("accountsSpacer"));
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_ui.mainToolBar->insertWidget(m_ui.actionAccountsButton, spacer);
    // Lets a menu taller than the screen scroll instead of breaking into several columns.
    m_ui.accountsMenu->setStyleSheet(QStringLiteral("QMenu { menu-scrollable: 1; }"));
    repopulate();
    QObject::connect(m_ui.actionNoDefaultAccount, &QAction::triggered, window,
                     [this] { changeActiveAccount(m_ui.actionNoDefaultAccount); });
    QObject::connect(m_ui.actionManageAccounts, &QAction::triggered, window, [this] { manageAccounts(); });
    QObject::connect(m_ui.actionManageSkins, &QAction::triggered, window, [this] { manageSkins(); });
    AccountList* accounts = application()->accounts();
    // One rebuild serves all three signals, since check marks, in-use texts, row numbers and the
    // state of the skins entry are all computed afresh there.
    const auto changed = [this] { defaultAccountChanged(); };
    QObject::connect(accounts, &AccountList::defaultAccountChanged, window, changed);
    QObject::connect(accounts, &AccountList::listActivityChanged, window, changed);
    QObject::connect(accounts, &AccountList::listChanged, window, changed);
    defaultAccountChanged();
}

void AccountsMenu::retranslate()
{
    if (const MinecraftAccountPtr account = application()->accounts()->defaultAccount())
        m_ui.actionAccountsButton->setText(accountEntryText(*account));
}

QString AccountsMenu::accountEntryText(const MinecraftAccount& account) const
{
    const QString name = menuText(account.displayName());
    return account.isInUse() ? tr("%1 (in use)").arg(name) : name;
}

// Asked when the menu is built, to enable the entry, and again in manageSkins(), since the account
// may have become busy in between.
bool AccountsMenu::canManageSkins() const
{
    const MinecraftAccountPtr account = application()->accounts()->defaultAccount();
    return account && account->accountData()->type == AccountType::MSA && !account->isActive();
}

void AccountsMenu::repopulate()
{
    m_ui.accountsMenu->clear();
    // A rebuild can start from the triggered signal of an entry this menu owns. Deleting the menu
    // at once would destroy that action while it is still emitting, so it waits for the event
    // loop.
    if (QMenu* previous = m_ui.actionAccountsButton->menu())
        previous->deleteLater();
    auto* buttonMenu = new QMenu(m_window);
    buttonMenu->setObjectName(QStringLiteral("accountsButtonMenu"));
    m_ui.actionAccountsButton->setMenu(buttonMenu);

    AccountList* accounts = application()->accounts();
    const MinecraftAccountPtr defaultAccount = accounts->defaultAccount();
    m_ui.actionManageSkins->setEnabled(canManageSkins());
    if (defaultAccount)
        m_ui.actionAccountsButton->setText(accountEntryText(*defaultAccount));

    // The group is exclusive by default: checking one entry unchecks the others.
    auto* group = new QActionGroup(buttonMenu);
    for (int row = 0; row < accounts->count(); ++row) {
        const MinecraftAccountPtr account = accounts->at(row);
        auto* entry = new QAction(accountFace(*account), accountEntryText(*account), group);
        entry->setData(row);
        entry->setCheckable(true);
        entry->setChecked(account == defaultAccount);
        // Row 0 gets Ctrl+1 and row 8 gets Ctrl+9; later rows have no digit left and go without.
        if (row < 9)
            entry->setShortcut(QKeySequence(tr("Ctrl+%1").arg(row + 1)));
        m_ui.accountsMenu->addAction(entry);
        QObject::connect(entry, &QAction::triggered, m_window, [this, entry] { changeActiveAccount(entry); });
    }
    if (accounts->count() == 0) {
        m_ui.actionNoAccountsAdded->setEnabled(false);
        m_ui.accountsMenu->addAction(m_ui.actionNoAccountsAdded);
    }

    // Separators belong to the button menu, so they go with it on the next rebuild.
    const auto addSeparator = [this, buttonMenu] {
        auto* separator = new QAction(buttonMenu);
        separator->setSeparator(true);
        m_ui.accountsMenu->addAction(separator);
    };
    addSeparator();
    // -1 fails the range test in changeActiveAccount() and so stands for no default account.
    m_ui.actionNoDefaultAccount->setData(-1);
    m_ui.actionNoDefaultAccount->setChecked(!defaultAccount);
    // Joining this group takes the action out of the one from the previous build.
    group->addAction(m_ui.actionNoDefaultAccount);
    m_ui.accountsMenu->addAction(m_ui.actionNoDefaultAccount);
    addSeparator();
    m_ui.accountsMenu->addActions({m_ui.actionManageSkins, m_ui.actionManageAccounts});
    // Comes last, to copy the finished list. Both menus share the same action objects, so their
    // checks and enabled states agree.
    buttonMenu->addActions(m_ui.accountsMenu->actions());
    // Already runs during construction, so the callback must not be empty, which would throw, nor
    // rely on a finished AccountsMenu.
    m_menusChanged();
}

void AccountsMenu::defaultAccountChanged()
{
    repopulate();
    // repopulate() may have put a display name on the button; for an account without a profile
    // name the lines at the end replace it with the plain label.
    const MinecraftAccountPtr account = application()->accounts()->defaultAccount();
    if (account && !account->profileName().isEmpty()) {
        m_ui.actionAccountsButton->setText(accountEntryText(*account));
        m_ui.actionAccountsButton->setIcon(accountFace(*account));
        return;
    }
    m_ui.actionAccountsButton->setIcon(QIcon::fromTheme(QStringLiteral("noaccount")));
    m_ui.actionAccountsButton->setText(tr("Accounts"));
}

void AccountsMenu::changeActiveAccount(const QAction* entry)
{
    // Without this test an action lacking data would read as 0 and make the first account the
    // default.
    if (entry->data().typeId() != QMetaType::Int)
        return;
    AccountList* accounts = application()->accounts();
    const int row = entry->data().toInt();
    // An entry of a menu built before the list changed may name a row that is gone.
    accounts->setDefaultAccount(row >= 0 && row < accounts->count() ? accounts->at(row) : nullptr);
    defaultAccountChanged();
}

void AccountsMenu::manageAccounts()
{
    application()->ShowGlobalSettings(m_window, QStringLiteral("accounts"));
}

void AccountsMenu::manageSkins()
{
    if (!canManageSkins())
        return;
    SkinManageDialog dialog(m_window, application()->accounts()->defaultAccount());
    dialog.exec();
}
