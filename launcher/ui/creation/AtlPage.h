#pragma once

#include "modpacks/atlauncher/IndexedPack.h"
#include "ui/creation/ModpackProviderBasePage.h"

#include <QModelIndex>
#include <QWidget>

class NewInstanceDialog;

namespace Atl {
class FilterModel;
class ListModel;
}  // namespace Atl

namespace Ui {
class AtlPage;
}

// The public packs of ATLauncher, searched and sorted; the chosen version of the chosen pack is offered
// to the dialog as an ATLauncher install, whose questions come up over this page.
class AtlPage : public QWidget, public ModpackProviderBasePage {
    Q_OBJECT

public:
    explicit AtlPage(NewInstanceDialog* dialog, QWidget* parent = nullptr);
    ~AtlPage() override;

    QString id() const override { return QStringLiteral("atl"); }
    QString displayName() const override { return QStringLiteral("ATLauncher"); }
    QIcon icon() const override { return QIcon::fromTheme(QStringLiteral("atlauncher")); }
    QString helpPage() const override { return QStringLiteral("ATL-platform"); }
    bool shouldDisplay() const override { return true; }
    void openedImpl() override;
    void retranslate() override;

    // Filters at once.
    void setSearchTerm(QString term) override;
    QString getSerachTerm() const override;

private Q_SLOTS:
    void triggerSearch();
    void onSortingSelectionChanged(const QString& text);
    void onSelectionChanged(const QModelIndex& current, const QModelIndex& previous);
    void onVersionSelectionChanged(const QString& text);

private:
    void suggestCurrent();

    Ui::AtlPage* ui;
    NewInstanceDialog* m_dialog;
    Atl::ListModel* m_listModel;
    Atl::FilterModel* m_filterModel;
    ATLauncher::IndexedPack m_selected;
    QString m_selectedVersion;
    bool m_initialized = false;
};
