#pragma once

#include "accounts/MinecraftAccount.h"

#include <QDialog>
#include <QString>

class AccountList;

namespace Ui {
class ProfileSelectDialog;
}

// Chooses one account of the application's account list, optionally asking whether it becomes the
// default for every instance or for this one. OK and Cancel both close the window; the caller reads
// selectedAccount() afterwards.
class ProfileSelectDialog : public QDialog {
    Q_OBJECT

public:
    enum Flags { ShowGlobalDefault = 1, ShowInstanceDefault = 2 };

    ProfileSelectDialog(const QString& message, int flags, QWidget* parent = nullptr);
    ~ProfileSelectDialog() override;

    // Null unless OK or a double click chose an account.
    MinecraftAccountPtr selectedAccount() const { return m_selected; }
    bool useAsGlobalDefault() const;
    bool useAsInstDefaullt() const;

private Q_SLOTS:
    void on_buttonBox_accepted();
    void on_buttonBox_rejected();

private:
    AccountList* m_accounts = nullptr;
    MinecraftAccountPtr m_selected;
    Ui::ProfileSelectDialog* ui;
};
