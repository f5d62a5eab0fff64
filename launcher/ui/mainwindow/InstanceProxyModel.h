#pragma once

#include "components/ModLoaderType.h"

#include <QCollator>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QStringList>

#include <memory>
#include <unordered_map>

class BaseInstance;
class Setting;

// Between the instance list and the views of instances: orders instances by group and, within a group,
// by "InstSortMode"; hides them by name, game version and mod loader; and turns icon keys into icons.
class InstanceProxyModel : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit InstanceProxyModel(QObject* parent = nullptr);

    // Shows only instances whose name holds the term, ignoring case; empty shows all.
    void setSearchTerm(const QString& term);
    // Shows only instances of one of the game versions with one of the loaders; empty means any.
    void filterBy(const QStringList& versions, const QSet<ModLoaderType>& loaders);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
    // The order within one group.
    bool subSortLessThan(const QModelIndex& left, const QModelIndex& right) const;

private:
    enum class SortKey : quint8 { Name, LastLaunch, Playtime };
    void readSortMode();
    // The collation key of the instance's name. A sort compares each name many times, and comparing
    // keys costs a fraction of collating the names.
    const QCollatorSortKey& nameKey(const BaseInstance* instance) const;

    QCollator m_collator;
    QString m_searchTerm;
    QStringList m_versionFilter;
    QSet<ModLoaderType> m_loaderFilter;
    std::shared_ptr<Setting> m_sortMode;
    // "InstSortMode" as last set: a sort compares rows thousands of times.
    SortKey m_sortKey = SortKey::Name;
    struct NameKey {
        QString name;
        QCollatorSortKey key;
    };
    // By instance, with the name the key was made of.
    mutable std::unordered_map<const BaseInstance*, NameKey> m_nameKeys;
};
