#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <optional>

#include "net/NetJob.h"
#include "platforms/IndexedPack.h"
#include "platforms/IndexedVersion.h"
#include "platforms/ResourceAPI.h"
#include "resources/ResourceDownloadTask.h"
#include "tasks/ConcurrentTask.h"

class Resource;
class ResourceFolderModel;

namespace ResourceDownload {

// The projects a platform search found, for one page of the download dialog: pages of 25 results
// fetched as the view scrolls, a single project looked up by "#" and its id, each row's versions and
// details loaded when the user opens it, logos downloaded once, and the user's choice kept as
// prepared downloads. The kinds of resource supply the queries and their filters.
//
// Every reply handler is bound to the model's life, so a reply that comes after the model is gone
// reaches nothing.
class ResourceModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(QString search_term READ searchTerm WRITE setSearchTerm)

public:
    enum class SearchState : quint8 { Idle = 0, MorePages = 1, ResetPending = 2, Exhausted = 3 };

    enum Roles { PackRole = Qt::UserRole, TitleRole, DescriptionRole, InstalledRole };

    static constexpr int pageSize = 25;

    // The folder model may be null: nothing then counts as installed.
    ResourceModel(ResourceFolderModel* packs, const ResourceAPI* api);
    ~ResourceModel() override;

    virtual QString debugName() const;
    // The download cache base of the logos.
    virtual QString metaEntryBase() const = 0;
    // The file id of the installed file of the project, invalid when none is installed.
    virtual QVariant getInstalledPackVersion(ModPlatform::IndexedPack::Ptr pack) const;
    virtual bool optedOut(const ModPlatform::IndexedVersion& version) const;
    virtual bool checkFilters(ModPlatform::IndexedPack::Ptr pack);
    virtual bool checkVersionFilters(const ModPlatform::IndexedVersion& version);
    virtual bool isPackInstalled(ModPlatform::IndexedPack::Ptr pack) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Stores the project of the value in the row.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QHash<int, QByteArray> roleNames() const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    SearchState searchState() const { return m_searchState; }
    int nextSearchOffset() const { return m_nextSearchOffset; }
    QString searchTerm() const { return m_searchTerm; }
    QList<ResourceAPI::SortingMethod> getSortingMethods() const { return m_api->getSortingMethods(); }
    std::optional<ResourceAPI::SortingMethod> getCurrentSortingMethodByIndex() const;
    Task::Ptr currentSearchJob() const { return m_currentSearchJob; }
    bool isSearching() const { return m_currentSearchJob && m_currentSearchJob->isRunning(); }
    // A search asked for waits for what the kind needs first (the game's version list).
    bool isSearchHeld() const { return m_searchHeld; }

    // The user's choice: marks the version (an element of the project's own list) as selected and
    // keeps a prepared download of it.
    void addPack(ModPlatform::IndexedPack::Ptr pack,
                 ModPlatform::IndexedVersion& version,
                 ResourceFolderModel* packs,
                 bool isIndexed = false,
                 QString downloadReason = QStringLiteral("standalone"),
                 QString dependentOn = {});
    // Drops every prepared download of the project of that name and unmarks its versions.
    void removePack(const QString& name);
    QList<DownloadTaskPtr> selectedPacks() const { return m_selected; }

    // The decoded logo; otherwise empty, and its download starts unless it runs or failed before.
    std::optional<QIcon> getIcon(const QModelIndex& index, const QUrl& url);

Q_SIGNALS:
    void versionListUpdated(const QModelIndex& index);
    void projectInfoUpdated(const QModelIndex& index);
    // A search has ended, however, or could not be started.
    void searchEnded();

public Q_SLOTS:
    // Sets the term; starts nothing.
    void setSearchTerm(const QString& term) { m_searchTerm = term; }
    // The next page, or the project of a "#" term.
    virtual void search();
    // Loads whatever of the row's versions and details is missing.
    virtual void loadEntry(const QModelIndex& index);
    // Searches again from the first page.
    void refresh();
    // Searches again from the first page when the term (a null term differs from an empty one), the
    // sort index or the filter changed; otherwise does nothing.
    void searchWithTerm(const QString& term, unsigned sortIndex, bool filterChanged = false);
    void clearData();

protected:
    // The query of the next page: the term, the next offset and the sorting.
    virtual ResourceAPI::SearchArgs createSearchArguments() = 0;
    virtual ResourceAPI::VersionSearchArgs createVersionsArguments(const QModelIndex& index) = 0;

    // False holds a search back until resumeSearch(); a model that needs something loaded first says so.
    virtual bool readyToSearch() { return true; }
    // Runs the search held back last.
    void resumeSearch();
    // The kind, the next offset, the term and the sorting, and nothing else.
    ResourceAPI::SearchArgs plainSearchArguments(ModPlatform::ResourceType type) const;
    // The project of the row and the kind, and nothing else.
    ResourceAPI::VersionSearchArgs plainVersionArguments(const QModelIndex& index, ModPlatform::ResourceType type) const;

    void runInfoJob(const Task::Ptr& job);
    void versionRequestSucceeded(QList<ModPlatform::IndexedVersion>& versions, const QVariant& packId, const QModelIndex& index);
    void infoRequestSucceeded(ModPlatform::IndexedPack::Ptr pack, const QModelIndex& index);

    void searchRequestSucceeded(const QList<ModPlatform::IndexedPack>& results);
    void searchRequestForOneSucceeded(ModPlatform::IndexedPack::Ptr pack);
    void searchRequestFailed(const QString& reason, int code);
    void searchRequestAborted();
    void runSearchJob(const Task::Ptr& job);

    const ResourceAPI* api() const { return m_api; }
    ResourceFolderModel* baseFolderModel() const { return m_packsFolder; }
    int currentSortIndex() const { return m_currentSortIndex; }
    void setCurrentSortIndex(int index) { m_currentSortIndex = index; }

private:
    bool isRow(const QModelIndex& index) const;
    ModPlatform::IndexedPack::Ptr packAt(const QModelIndex& index) const;
    QVariant decoration(const QModelIndex& index, const ModPlatform::IndexedPack& pack) const;
    // The search, with or without the look-up of a "#" term.
    void startSearch(bool allowLookup);
    void lookUpProject(const QString& id);
    // A look-up that finds nothing turns into a text search.
    void connectSearchEnd(const NetJob::Ptr& job, bool lookup);
    // A reset's one new search from the first page; a failure of it ends the search.
    void restartSearch(bool allowLookup);
    // The object of a selected project, so that its loaded versions and marks stay.
    ModPlatform::IndexedPack::Ptr selectedPackFor(const ModPlatform::IndexedPack& result) const;
    // The installed file id of every project the folder holds metadata for, by provider and project id;
    // read again after the folder changed.
    const QHash<QString, QVariant>& installedFiles() const;
    void loadVersions(const QModelIndex& index, const ModPlatform::IndexedPack::Ptr& pack);
    void loadDetails(const QModelIndex& index, const ModPlatform::IndexedPack::Ptr& pack);
    NetJob* iconJob();

    SearchState m_searchState = SearchState::Idle;
    int m_nextSearchOffset = 0;
    QString m_searchTerm;
    int m_currentSortIndex = 0;
    bool m_heldLookup = true;
    bool m_searchHeld = false;
    ResourceFolderModel* m_packsFolder;
    const ResourceAPI* m_api;
    Task::Ptr m_currentSearchJob;
    ConcurrentTask m_infoJob;
    NetJob::Ptr m_iconJob;
    QSet<QUrl> m_runningIconUrls;
    QSet<QUrl> m_failedIconUrls;
    QList<ModPlatform::IndexedPack::Ptr> m_packs;
    QList<DownloadTaskPtr> m_selected;
    mutable std::optional<QHash<QString, QVariant>> m_installedFiles;
};

}  // namespace ResourceDownload
