#pragma once

#include "ui/creation/ModpackSearchPage.h"

#include <QString>

namespace Flame {
class ListModel;
}

namespace Ui {
class FlamePage;
}

// The CurseForge modpacks, searched with the basic filter; a pack's file is imported with the pack's
// name and logo. Files whose authors keep other programs from downloading them are not listed.
class FlamePage : public ModpackSearchPage {
    Q_OBJECT

public:
    explicit FlamePage(NewInstanceDialog* dialog, QWidget* parent = nullptr);
    ~FlamePage() override;

    void retranslate() override;

protected:
    void onSelectionChanged(const QModelIndex& current) override;
    void onVersionSelectionChanged(int index) override;
    void suggestCurrent() override;
    void updateUi() override;
    QVariant versionData(const ModPlatform::IndexedVersion& version) const override;

private:
    Ui::FlamePage* ui;
    Flame::ListModel* m_model;
    int m_selectedVersionIndex = -1;
};
