#pragma once

#include "accounts/MinecraftAccount.h"

#include <QDialog>

// Stand-in for the skin manager, replaced by the account dialogs issue (skins and capes of a Microsoft
// account): it names the account whose skins it would manage.
class SkinManageDialog : public QDialog {
    Q_OBJECT

public:
    SkinManageDialog(QWidget* parent, MinecraftAccountPtr account);
};
