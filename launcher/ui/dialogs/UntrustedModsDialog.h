#pragma once

#include <QDialog>
#include <QStringList>

namespace Ui {
class UntrustedModsDialog;
}

// Warns that a modpack brings files that come from neither Modrinth nor CurseForge. It can be accepted
// only once the user ticked its confirmation, which becomes possible three seconds after it opened, so
// that nobody clicks through it unread.
class UntrustedModsDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int ConfirmDelayMs = 3000;

    UntrustedModsDialog(const QStringList& mods, QWidget* parent);
    ~UntrustedModsDialog() override;

private:
    Ui::UntrustedModsDialog* ui;
};
