#pragma once

#include <QDialog>
#include <QStringList>

namespace Ui {
class OptionalModDialog;
}

// The optional files of a modpack, each with a box the user ticks to keep it; the import disables the
// files left unticked. Every box starts unticked.
class OptionalModDialog : public QDialog {
    Q_OBJECT

public:
    OptionalModDialog(QWidget* parent, const QStringList& mods);
    ~OptionalModDialog() override;

    // The ticked files, in list order.
    QStringList getResult() const;

private:
    void setAllChecked(bool checked);

    Ui::OptionalModDialog* ui;
};
