#pragma once

#include "modpacks/ftb/Modpack.h"
#include "ui/creation/ModpackProviderBasePage.h"

#include <QModelIndex>
#include <QWidget>

class NewInstanceDialog;

namespace Ftb {
class FilterModel;
class ListModel;
}  // namespace Ftb

namespace Ui {
class FtbPage;
}

// The public packs of the FTB modpack API, filling while the user watches, searched and sorted; the chosen
// version of the chosen pack is offered to the dialog as an FTB install with the pack's logo.
class FtbPage : public QWidget, public ModpackProviderBasePage {
    Q_OBJECT

public:
    explicit FtbPage(NewInstanceDialog* dialog, QWidget* parent = nullptr);
    ~FtbPage() override;

    QString id() const override { return QStringLiteral("ftb"); }
    QString displayName() const override { return QStringLiteral("FTB"); }
    QIcon icon() const override { return QIcon::fromTheme(QStringLiteral("ftb_logo")); }
    QString helpPage() const override { return QStringLiteral("FTB-platform"); }
    bool shouldDisplay() const override { return true; }
    void openedImpl() override;
    void closedImpl() override;
    void retranslate() override;

    // Filters at once.
    void setSearchTerm(QString term) override;
    QString getSerachTerm() const override;

protected:
    // Return in the search field filters instead of reaching the dialog.
    bool eventFilter(QObject* watched, QEvent* event) override;

private Q_SLOTS:
    void triggerSearch();
    void onSortingSelectionChanged(const QString& text);
    void onSelectionChanged(const QModelIndex& current, const QModelIndex& previous);
    void onVersionSelectionChanged(const QString& text);

private:
    void suggestCurrent();

    Ui::FtbPage* ui;
    NewInstanceDialog* m_dialog;
    Ftb::ListModel* m_listModel;
    Ftb::FilterModel* m_filterModel;
    FTB::Modpack m_selected;
    QString m_selectedVersion;
    bool m_initialized = false;
};
