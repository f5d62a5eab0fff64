#pragma once

#include <QModelIndex>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <memory>

#include "platforms/IndexedPack.h"
#include "platforms/ResourceAPI.h"
#include "tasks/Task.h"
#include "ui/creation/PackCataloguePage.h"

class CatalogueNotice;
class ModFilterWidget;
class PagedPackListModel;
class ProgressWidget;
class ProjectDescriptionPage;
class QComboBox;
class QLineEdit;
class QListView;
class QPushButton;
class QSplitter;
class QVBoxLayout;

// What the Modrinth and CurseForge pages share: a search field that searches 350 ms after the last
// keystroke, a sort box, the filter panel, the list of packs with the selected pack's description and
// versions, the page's notice when the platform could not be searched, and the import of the chosen
// version's file that is offered to the dialog. While a pack's versions are on their way nothing is
// offered, so that OK never installs the pack chosen before.
class ModpackSearchPage : public PackCataloguePage {
    Q_OBJECT

public:
    ~ModpackSearchPage() override;

    void openedImpl() override;

protected:
    // The widgets of the page's form.
    struct Form {
        QVBoxLayout* layout = nullptr;
        // Where the search's progress bar goes in the layout.
        int progressPosition = 0;
        QPushButton* filterButton = nullptr;
        QLineEdit* searchEdit = nullptr;
        QSplitter* splitter = nullptr;
        QListView* packView = nullptr;
        ProjectDescriptionPage* packDescription = nullptr;
        QComboBox* sortByBox = nullptr;
        QComboBox* versionSelectionBox = nullptr;
        CatalogueNotice* notice = nullptr;
    };
    // How a platform fills the filter panel's categories.
    struct Categories {
        ResourceAPI::JobAndReply request;
        std::function<QList<ModPlatform::Category>(const QByteArray&)> read;
    };

    ModpackSearchPage(NewInstanceDialog* dialog, const ResourceAPI& api, Identity identity, QWidget* parent);

    // Wires the form to the list model; the sort box lists the entries and the description's images go
    // to the download cache base. A failed search is told in the notice, which asks again.
    void setUpForm(const Form& form, PagedPackListModel* model, const QStringList& sortEntries, const QString& imageCacheBase);
    // The filter panel in place of the splitter's placeholder, with the platform's categories once they arrive.
    void createFilterWidget(bool extended, Categories categories);

    virtual void onSelectionChanged(const QModelIndex& current) = 0;
    virtual void onVersionSelectionChanged(int index) = 0;
    virtual void suggestCurrent() = 0;
    virtual void updateUi() = 0;
    // Called when a search was asked for, with the term searched.
    virtual void searchTriggered(const QString& term);
    // The version box's data of a version.
    virtual QVariant versionData(const ModPlatform::IndexedVersion& version) const = 0;

    void triggerSearch();

    // The pack of the row, now the current one; false when the row holds none.
    bool takeCurrent(const QModelIndex& current);
    // The version box from the pack's versions, loaded first when they are missing or the filter
    // changed since they were; then the current choice is offered.
    void showVersions(const QString& logLine);
    // The pack's full record; merge takes over what it brings, then the page is shown again.
    void loadDetails(const QString& logLine,
                     std::function<void(ModPlatform::IndexedPack& current, ModPlatform::IndexedPack fetched)> merge,
                     std::function<void()> arrived,
                     std::function<void(const QString& reason)> failed);
    // Stores the current pack back into the list, when the row still holds that pack.
    void storeCurrent(const char* failure);
    // What the box shows when a pack has no version the filter lets through; none without.
    void setNoVersionItem(const QString& text) { m_noVersionItem = text; }

    // The import of the version's file, trusted, with the pack's and the version's ids for the pack's
    // import, named after the pack with the version text, and the pack's logo under the icon name's prefix.
    void suggestImport(const ModPlatform::IndexedVersion& version, const QString& versionText, const QString& iconPrefix);
    // As the base does, and a logo still on its way for an earlier offer is not shown.
    void withdrawSuggestion();
    void showDescription(const QString& html);
    void showError(const QString& reason);

    // The start of a description: the name, linked to the web site, and the authors, linked to their pages.
    static QString nameAndAuthors(const ModPlatform::IndexedPack& pack);
    // "External links:" and one line per address that is not empty; the line's text has %1 for the link.
    static QString externalLinks(const QList<std::pair<QString, QString>>& lines);
    // A link with the text, both as text from outside.
    static QString link(const QString& url, const QString& text);

    const ResourceAPI& m_api;
    Form m_form;
    PagedPackListModel* m_listModel = nullptr;
    ModPlatform::IndexedPack::Ptr m_current;
    std::unique_ptr<ModFilterWidget> m_filterWidget;

private:
    // The progress bar follows the search that runs, and the notice of an earlier failure goes.
    void watchSearch();
    void addVersionItems(bool loadedNow);
    void versionsArrived(QList<ModPlatform::IndexedVersion>& versions);

    ProgressWidget* m_fetchProgress;
    QTimer m_searchTimer{this};
    QString m_noVersionItem;
    // The row of the current pack when it was selected.
    int m_currentRow = -1;
    // Counts the offers made, so that a logo for an earlier one is not shown with a later one.
    quint64 m_offers = 0;
    // Counts the version requests: only the latest one's answer is shown.
    quint64 m_versionRequest = 0;
    Task::Ptr m_categoriesTask;
    Task::Ptr m_projectTask;
    Task::Ptr m_versionsTask;
};
