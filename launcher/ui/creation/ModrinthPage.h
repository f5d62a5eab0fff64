#pragma once

#include "ui/creation/ModpackSearchPage.h"

#include <QString>

namespace Modrinth {
class ModpackListModel;
}

namespace Ui {
class ModrinthPage;
}

// The Modrinth modpacks, searched with the extended filter; a pack's version is imported with the
// pack's name, the version's name and the pack's logo. A search text of "#" and a project id shows
// that project alone, selected.
class ModrinthPage : public ModpackSearchPage {
    Q_OBJECT

public:
    explicit ModrinthPage(NewInstanceDialog* dialog, QWidget* parent = nullptr);
    ~ModrinthPage() override;

    // Translated, unlike the other platforms' names.
    QString displayName() const override { return tr("Modrinth"); }
    void retranslate() override;

protected:
    void onSelectionChanged(const QModelIndex& current) override;
    void onVersionSelectionChanged(int index) override;
    void suggestCurrent() override;
    void updateUi() override;
    void searchTriggered(const QString& term) override;
    QVariant versionData(const ModPlatform::IndexedVersion& version) const override;

private:
    // Makes the only row current once the search for the term has ended, while the term is still there.
    void selectLoneResult(const QString& term);

    Ui::ModrinthPage* ui;
    Modrinth::ModpackListModel* m_model;
    QString m_selectedVersion;
};
