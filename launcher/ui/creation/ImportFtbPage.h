#pragma once

#include "modpacks/ftb/AppModpack.h"
#include "ui/creation/ModpackProviderBasePage.h"

#include <QCoreApplication>
#include <QModelIndex>
#include <QWidget>

class NewInstanceDialog;

namespace FTBImportAPP {

class FilterModel;
class ListModel;

namespace Ui {
class ImportFTBPage;
}

// Takes over an instance that the FTB application installed: the instances of the chosen folder and of
// the application's own, searched and sorted; the chosen one is offered to the dialog with its icon.
class ImportFTBPage : public QWidget, public ModpackProviderBasePage {
    Q_OBJECT

public:
    explicit ImportFTBPage(NewInstanceDialog* dialog, QWidget* parent = nullptr);
    ~ImportFTBPage() override;

    QString id() const override { return QStringLiteral("import_ftb"); }
    QString displayName() const override { return tr("FTB App Import"); }
    QIcon icon() const override { return QIcon::fromTheme(QStringLiteral("ftb_logo")); }
    QString helpPage() const override { return QStringLiteral("FTB-import"); }
    bool shouldDisplay() const override { return true; }
    void openedImpl() override;
    void retranslate() override;

    // Filters at once.
    void setSearchTerm(QString term) override;
    QString getSerachTerm() const override;

    // The key the instance's icon is installed under: "ftb_<id>_<name>", the name without the characters a
    // file name cannot hold.
    static QString iconKeyOf(const Modpack& pack);

public Q_SLOTS:
    void onPackSelectionChanged(FTBImportAPP::Modpack* pack);

private Q_SLOTS:
    void triggerSearch();
    void onSortingSelectionChanged(const QString& text);
    void onPublicPackSelectionChanged(const QModelIndex& current, const QModelIndex& previous);

private:
    void browse();
    void suggestCurrent();

    Ui::ImportFTBPage* ui;
    NewInstanceDialog* m_dialog;
    ListModel* m_listModel;
    FilterModel* m_filterModel;
    Modpack m_selected;
    bool m_initialized = false;
};

}  // namespace FTBImportAPP
