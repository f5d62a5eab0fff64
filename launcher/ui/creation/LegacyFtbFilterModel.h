#pragma once

#include <QHash>
#include <QMap>
#include <QSortFilterProxyModel>
#include <QString>

#include "utils/Version.h"

namespace LegacyFTB {

// One legacy FTB list in the order the user chose (for a view sorting its column in descending order),
// filtered by the search term: "#" and a private pack code, else a part of the pack name.
class FilterModel : public QSortFilterProxyModel {
    Q_OBJECT

public:
    enum Sorting { ByName = 0, ByGameVersion = 1 };

    explicit FilterModel(QObject* parent = nullptr);

    // Translated text to sorting, in the order of the texts.
    QMap<QString, Sorting> getAvailableSortings() const { return m_sortings; }
    QString translateCurrentSorting() const;
    void setSorting(Sorting sorting);
    Sorting getCurrentSorting() const { return m_currentSorting; }
    // Kept without the white space around it.
    void setSearchTerm(const QString& term);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    const Version& versionOf(const QString& mcVersion) const;

    QMap<QString, Sorting> m_sortings;
    // A list names few game versions; parsing one for every comparison would dominate a sort.
    mutable QHash<QString, Version> m_parsedVersions;
    Sorting m_currentSorting = ByGameVersion;
    QString m_searchTerm;
};

}  // namespace LegacyFTB
