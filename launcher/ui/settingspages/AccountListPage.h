#pragma once

#include "accounts/MinecraftAccount.h"
#include "ui/framework/BasePage.h"

#include <QMainWindow>

class AccountList;

namespace Ui {
class AccountListPage;
}

// The program's accounts as a table with every account operation on a tool bar. Each operation changes the
// account list, which saves its file, at once: there is nothing to apply.
class AccountListPage : public QMainWindow, public BasePage {
    Q_OBJECT

public:
    explicit AccountListPage(QWidget* parent = nullptr);
    ~AccountListPage() override;

    QString id() const override { return QStringLiteral("accounts"); }
    QString displayName() const override { return tr("Accounts"); }
    QIcon icon() const override { return QIcon::fromTheme(QStringLiteral("accounts"), QIcon::fromTheme(QStringLiteral("noaccount"))); }
    QString helpPage() const override { return QStringLiteral("getting-started/adding-an-account"); }
    void retranslate() override;

    // The main window's menu of bars and docks, without the entry that would hide the tool bar.
    QMenu* createPopupMenu() override;

public Q_SLOTS:
    void on_actionAddMicrosoft_triggered();
    void on_actionAddOffline_triggered();
    void on_actionRemove_triggered();
    void on_actionRefresh_triggered();
    void on_actionSetDefault_triggered();
    void on_actionNoDefault_triggered();
    void on_actionManageSkins_triggered();
    void on_actionMoveUp_triggered();
    void on_actionMoveDown_triggered();
    void listChanged();
    void updateButtonStates();
    void ShowContextMenu(const QPoint& pos);

protected:
    void changeEvent(QEvent* event) override;

private:
    // The first selected index; invalid without a selection.
    QModelIndex selectedIndex() const;
    // The account of its row, else null.
    MinecraftAccountPtr selectedAccount() const;
    void addAccount(const MinecraftAccountPtr& account);

    Ui::AccountListPage* ui;
    AccountList* m_accounts;
};
