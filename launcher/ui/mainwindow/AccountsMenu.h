#pragma once

#include <QCoreApplication>

#include <functional>

class MinecraftAccount;
class QAction;
class QMainWindow;
class Ui_MainWindow;

// The Accounts menu and the accounts button at the end of the main toolbar: every account with its face,
// the default one checked and shown on the button, no default account, and the ways to manage them. Both
// menus are built again whenever the account list changes.
class AccountsMenu {
    Q_DECLARE_TR_FUNCTIONS(MainWindow)

public:
    // menusChanged runs after every rebuild; the window outlives this.
    AccountsMenu(QMainWindow* window, Ui_MainWindow& ui, std::function<void()> menusChanged);

    // The button's text after the form's texts were translated again.
    void retranslate();

private:
    void repopulate();
    void defaultAccountChanged();
    void changeActiveAccount(const QAction* entry);
    void manageAccounts();
    void manageSkins();
    // The text of an account in the menus and on the accounts button.
    QString accountEntryText(const MinecraftAccount& account) const;
    // A Microsoft default account that no sign-in or refresh is busy with: one whose skins can be managed.
    bool canManageSkins() const;

    QMainWindow* m_window;
    Ui_MainWindow& m_ui;
    std::function<void()> m_menusChanged;
};
