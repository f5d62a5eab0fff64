#pragma once

#include "modpacks/atlauncher/PackVersion.h"

#include <QDialog>
#include <QList>

class AtlOptionalModListModel;

namespace Ui {
class AtlOptionalModDialog;
}

// The choice of a pack version's optional mods; Install accepts, closing the window cancels the install.
class AtlOptionalModDialog : public QDialog {
    Q_OBJECT

public:
    AtlOptionalModDialog(QWidget* parent, const ATLauncher::PackVersion& version, QList<ATLauncher::VersionMod> mods);
    ~AtlOptionalModDialog() override;

    // What the user ticked, also after the dialog closed.
    AtlOptionalModListModel* model() const { return m_model; }

public Q_SLOTS:
    // Asks for a share code and hands it to the list.
    void useShareCode();

private:
    Ui::AtlOptionalModDialog* ui;
    AtlOptionalModListModel* m_model;
};
