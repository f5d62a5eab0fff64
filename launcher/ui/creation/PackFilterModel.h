#pragma once

#include "ui/creation/CatalogueListModel.h"

#include <QMap>
#include <QSortFilterProxyModel>
#include <QString>

// A catalogue's pack list in one of its named orders, filtered by a search term. The pages offer the
// orders by their translated texts; a subclass adds them and decides how two packs compare under the
// current order, and may decide what a term accepts. Packs are read in place from a catalogue list: a copy
// through the row's data for every comparison would make sorting and filtering a long list slow.
template <typename SortingEnum, typename Pack>
class PackFilterModel : public QSortFilterProxyModel {
public:
    using Sorting = SortingEnum;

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

    void setSourceModel(QAbstractItemModel* source) override
    {
        m_list = dynamic_cast<const CatalogueListModel<Pack>*>(source);
        QSortFilterProxyModel::setSourceModel(source);
    }

protected:
    PackFilterModel(Sorting initial, QObject* parent) : QSortFilterProxyModel(parent), m_currentSorting(initial) {}

    void addSorting(const QString& text, Sorting sorting) { m_sortings.insert(text, sorting); }
    const QString& searchTerm() const { return m_searchTerm; }

    // Whether the pack is shown for a term that is not empty: by default when its name holds the term in
    // any letter case.
    virtual bool accepts(const Pack& pack, const QString& term) const { return pack.name.contains(term, Qt::CaseInsensitive); }
    // The view sorts in descending order, so a pack is shown before another when it is "greater". Every
    // order is strict: equal packs keep the list's order.
    virtual bool packLessThan(const Pack& left, const Pack& right) const = 0;

private:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override
    {
        if (m_searchTerm.isEmpty())
            return true;
        Pack copy;
        return accepts(packOf(sourceModel()->index(sourceRow, 0, sourceParent), copy), m_searchTerm);
    }
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override
    {
        Pack leftCopy;
        Pack rightCopy;
        return packLessThan(packOf(left, leftCopy), packOf(right, rightCopy));
    }

    // The pack of a row of the source: in place from a catalogue list, else copied out of its data.
    const Pack& packOf(const QModelIndex& index, Pack& copy) const
    {
        if (m_list && index.model() == m_list && sourceModel() == m_list) {
            if (const Pack* pack = m_list->packAt(index.row()))
                return *pack;
        }
        copy = index.data(Qt::UserRole).template value<Pack>();
        return copy;
    }

    QMap<QString, Sorting> m_sortings;
    Sorting m_currentSorting;
    QString m_searchTerm;
    const CatalogueListModel<Pack>* m_list = nullptr;
};
