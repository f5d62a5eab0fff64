#pragma once

#include <QMap>
#include <QSortFilterProxyModel>
#include <QString>

namespace Ftb {

// The FTB catalogue in the order the user chose (for a view sorting its column in descending order) and
// filtered by a part of the pack name.
class FilterModel : public QSortFilterProxyModel {
    Q_OBJECT

public:
    enum Sorting { ByPlays = 0, ByInstalls = 1, ByName = 2 };

    explicit FilterModel(QObject* parent = nullptr);

    // Translated text to sorting, in the order of the texts.
    const QMap<QString, Sorting>& getAvailableSortings() const { return m_sortings; }
    QString translateCurrentSorting() const;
    void setSorting(Sorting sorting);
    Sorting getCurrentSorting() const { return m_currentSorting; }
    // Kept without the white space around it.
    void setSearchTerm(const QString& term);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    QMap<QString, Sorting> m_sortings;
    Sorting m_currentSorting = ByPlays;
    QString m_searchTerm;
};

}  // namespace Ftb
