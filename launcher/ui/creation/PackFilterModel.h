#pragma once

#include <QMap>
#include <QSortFilterProxyModel>
#include <QString>

// A catalogue's pack list in one of its named orders, filtered by a search term. The pages offer the
// orders by their translated texts; a subclass adds them and decides what a term accepts and how two
// packs compare under the current order.
template <typename Sorting>
class PackFilterModel : public QSortFilterProxyModel {
public:
    // Translated text to sorting, in the order of the texts.
    const QMap<QString, Sorting>& getAvailableSortings() const { return m_sortings; }
    QString translateCurrentSorting() const { return m_sortings.key(m_currentSorting); }
    void setSorting(Sorting sorting)
    {
        m_currentSorting = sorting;
        invalidate();
    }
    Sorting getCurrentSorting() const { return m_currentSorting; }
    // Kept without the white space around it. Only the shown rows change; the order stays.
    void setSearchTerm(const QString& term)
    {
        m_searchTerm = term.trimmed();
        invalidateFilter();
    }

protected:
    PackFilterModel(Sorting initial, QObject* parent) : QSortFilterProxyModel(parent), m_currentSorting(initial) {}

    void addSorting(const QString& text, Sorting sorting) { m_sortings.insert(text, sorting); }
    const QString& searchTerm() const { return m_searchTerm; }

private:
    QMap<QString, Sorting> m_sortings;
    Sorting m_currentSorting;
    QString m_searchTerm;
};
