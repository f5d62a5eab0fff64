#pragma once

#include "modpacks/technic/Modpack.h"
#include "net/NetJob.h"
#include "ui/creation/CatalogueFailure.h"
#include "ui/creation/CatalogueListModel.h"

#include <QString>

#include <optional>

namespace Technic {

// The packs of the Technic platform for one search term: the trending packs for an empty term, one pack
// for a pasted platform address or "#" and a slug, else the packs the text search finds. One request
// fills the list; there are no further pages. A search that fails, or whose answer cannot be read, says
// why.
class ListModel : public CatalogueListModel<Modpack> {
    Q_OBJECT

public:
    explicit ListModel(QObject* parent = nullptr);

    // Searches for the term unless it is the term searched last. A search still running is aborted
    // first; the new one starts once it has ended.
    void searchWithTerm(const QString& term);
    // Searches for the current term again, unless a search runs.
    void retry();
    // The search while it runs, else null.
    NetJob* activeSearchJob() const;

    // Whether an answer lists packs or describes one.
    enum class SearchMode : quint8 { List = 0, Single = 1 };

Q_SIGNALS:
    void listFailed(const CatalogueFailure& failure);

protected:
    QString logoName(const Modpack& pack) const override { return pack.logoName; }
    QString logoUrl(const Modpack& pack) const override { return pack.logoUrl; }

private Q_SLOTS:
    void searchRequestFinished(QByteArray* body);

private:
    // An abort carries no failure to tell.
    void searchRequestFailed(const std::optional<CatalogueFailure>& failure);
    enum class SearchState : quint8 { Idle = 0, ResetRequested = 1, Finished = 2 };

    void performSearch();

    QString m_currentSearchTerm;
    SearchState m_searchState = SearchState::Idle;
    SearchMode m_searchMode = SearchMode::List;
    NetJob::Ptr m_searchJob;
};

}  // namespace Technic
