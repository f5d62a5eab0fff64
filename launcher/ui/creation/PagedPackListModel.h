#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

#include "platforms/IndexedPack.h"
#include "platforms/ResourceAPI.h"
#include "tasks/Task.h"
#include "ui/creation/CatalogueFailure.h"
#include "ui/creation/PackLogoLoader.h"
#include "ui/download/ModFilterWidget.h"

// The modpacks a platform search found, for a catalogue page of the new-instance dialog: pages of 25
// results fetched as the view scrolls, or the one project a "#" term names, with logos fetched row by
// row. A new search while one runs aborts it and starts again from the first page, once: when that
// restart fails too, the search ends there, and the page is told why. The platforms say how a term
// names a project and how a search is asked for.
class PagedPackListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum class SearchState : quint8 { Idle = 0, MoreAvailable = 1, RestartPending = 2, Exhausted = 3 };
    enum Roles { PackRole = Qt::UserRole, TitleRole, DescriptionRole, InstalledRole };
    static constexpr int pageSize = 25;

    // Searches again unless the term, the sort and the filter are what they were; the filter's content
    // is not compared, only filterChanged.
    void searchWithTerm(const QString& term, int sortIndex, std::shared_ptr<ModFilterWidget::Filter> filter, bool filterChanged);
    // Empties the list and searches from the first page; a running search is aborted first.
    void refresh();
    // Asks again for the page or the project whose request failed, keeping the rows there are.
    void retry();
    // The search or look-up under way; null when none runs.
    Task* runningSearch() const;
    SearchState searchState() const { return m_searchState; }
    int nextOffset() const { return m_nextOffset; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Puts the record of the value at the row, without a change signal.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    void fetchMore(const QModelIndex& parent) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The logo's file, once it is there.
    void getLogo(const QString& logoName, const QString& logoUrl, PackLogoLoader::Callback callback);
    void requestLogo(const QString& logoName, const QString& logoUrl);

public Q_SLOTS:
    // The next page, or the project the term names.
    void performPaginatedSearch();

Q_SIGNALS:
    // A search or look-up failed other than by being replaced; the search has ended.
    void listFailed(const CatalogueFailure& failure);

protected:
    PagedPackListModel(const ResourceAPI& api, PackLogoLoader::Source logos, QObject* parent);

    // The project id a term names; empty when the term is searched as text.
    virtual QString lookupIdOf(const QString& term) const = 0;
    virtual ResourceAPI::SearchArgs searchArgs() const = 0;
    // Whether the sort box's index can be searched with.
    virtual bool isSortIndex(int index) const;

    // The search's values: the term, the sort box index, the filter (empty while none is set) and the
    // offset of the next page.
    QString currentTerm() const { return m_term.value_or(QString()); }
    int currentSortIndex() const { return m_sortIndex.value_or(0); }
    const ModFilterWidget::Filter& currentFilter() const;
    // The modpacks of the current term at the next offset, within the filter's loaders, game versions,
    // categories and open-source choice; the platform adds its sorting.
    ResourceAPI::SearchArgs commonSearchArgs() const;

private:
    void lookUp(const QString& id);
    void searchPage();
    // The failure and abort handlers of a search or look-up job; a 404 to the look-up of a term searches
    // that term as text from then on. lookedUp is empty for a page search.
    void connectFailure(const NetJob::Ptr& job, const QString& lookedUp = {});
    void run(const NetJob::Ptr& job);
    bool isCurrent(const Task* job) const { return job && m_currentJob.get() == job; }
    void searchRequestFinished(const QList<ModPlatform::IndexedPack>& packs);
    void searchRequestForOneSucceeded(ModPlatform::IndexedPack::Ptr pack);
    // An abort carries no failure to tell.
    void searchRequestFailed(const std::optional<CatalogueFailure>& failure);
    void clearPacks();
    ModPlatform::IndexedPack::Ptr packAt(const QModelIndex& index) const;

    const ResourceAPI& m_api;
    QList<ModPlatform::IndexedPack::Ptr> m_packs;
    PackLogoLoader* m_logos;
    std::optional<QString> m_term;
    std::optional<int> m_sortIndex;
    std::shared_ptr<ModFilterWidget::Filter> m_filter;
    int m_nextOffset = 0;
    SearchState m_searchState = SearchState::Idle;
    std::optional<QString> m_missedLookup;
    Task::Ptr m_currentJob;
};
