#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class UpdateAvailableDialog;
}

// Offers a newer release with its notes. exec() returns one of the codes below, or 0 when the dialog
// is closed otherwise; the updater decides what each means.
class UpdateAvailableDialog : public QDialog {
    Q_OBJECT

public:
    enum UpdateOfferResult : int {
        InstallNow = 10,
        RemindLater = 11,
        SkipVersion = 12,
    };

    // The notes are Markdown.
    UpdateAvailableDialog(const QString& runningVersion, const QString& offeredVersion, const QString& notes, QWidget* parent = nullptr);
    ~UpdateAvailableDialog() override;

private:
    Ui::UpdateAvailableDialog* ui;
};
