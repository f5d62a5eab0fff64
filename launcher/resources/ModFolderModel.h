#pragma once

#include <QHash>
#include <QList>
#include <QModelIndex>
#include <QSet>
#include <QString>
#include <QStringList>

#include "resources/Mod.h"
#include "resources/ResourceFolderModel.h"

// The folder model of a mods folder ("mods", "coremods", "nilmods"): every row a mod whose archive a
// parse task reads, thirteen columns, and the graph of which mods of the folder require which, built from
// the ids the archives declare and the platform dependencies of the metadata files. Enabling a mod offers
// to enable what it needs; disabling one offers to disable what needs it. GUI thread only.
class ModFolderModel : public ResourceFolderModel {
    Q_OBJECT
public:
    enum Column {
        EnableColumn,
        NameColumn,
        VersionColumn,
        DateColumn,
        ProviderColumn,
        SizeColumn,
        SideColumn,
        LoadersColumn,
        McVersionsColumn,
        ReleaseTypeColumn,
        RequiresColumn,
        RequiredByColumn,
        FileNameColumn,
    };

    ModFolderModel(const QDir& dir, GameInstance* instance, bool useMetadata, bool createFolder, QString id, QObject* parent = nullptr);
    ~ModFolderModel() override;

    QString id() const override { return m_id; }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool supportsImage() const override { return true; }

    // Moves the mods to the trash; those that required or were required by them no longer count them.
    bool deleteResources(const QList<QModelIndex>& indexes) override;
    // Offers the related changes first; false for an empty selection, on Cancel or when a rename failed.
    bool setResourceEnabled(const QList<QModelIndex>& indexes, EnableAction action) override;

    // The mods of the column-0 indexes, in their order.
    QList<Mod*> selectedMods(const QList<QModelIndex>& indexes) const;
    QList<Mod*> allMods() const;
    // The folder exists and can be read.
    bool isValid() const;
    // The names of the mods the id requires, and of those requiring it.
    QStringList requiresList(const QString& modId) const;
    QStringList requiredByList(const QString& modId) const;
    // The mods an enable would enable or a disable would disable as well; none for a toggle.
    QList<QModelIndex> getAffectedMods(const QList<QModelIndex>& indexes, EnableAction action) const;

protected Q_SLOTS:
    void onParseSucceeded(int ticket, const QString& resourceId) override;
    // Rebuilds the graph once the last parse task of a batch has ended.
    void onParseFinished();

protected:
    Resource* createResource(const QFileInfo& file) override;
    Task* createParseTask(Resource& resource) override;
    void resourcesDropped(const QList<Resource*>& records) override;

private:
    using Relation = QHash<QString, QSet<Mod*>>;
    enum class RelatedChoice { Apply, OnlySelected, Cancel };

    void rebuildDependencies();
    void addDependency(Mod* mod, Mod* required);
    // Drops the mods from both maps.
    void forget(const std::function<bool(Mod*)>& leaves);
    // Brings every mod's two counts to its sets' sizes, signalling the columns of the rows that changed.
    void updateCounts(int firstColumn, int lastColumn);
    RelatedChoice askAboutRelated(const QSet<Mod*>& alsoEnabled, const QSet<Mod*>& alsoDisabled) const;
    QModelIndex indexOf(const Mod* mod) const;
    QList<QModelIndex> indexesOf(const QSet<Mod*>& mods) const;

    QString m_id;
    // By mod id: the mods of the folder that require it.
    Relation m_requiredBy;
    // By mod id: the mods of the folder it requires.
    Relation m_requires;
};
