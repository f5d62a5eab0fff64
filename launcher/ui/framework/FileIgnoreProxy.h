#pragma once

#include <QFileInfo>
#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>

#include "utils/SeparatorPrefixTree.h"

class QFileSystemModel;

// The checkable file tree of the export dialogs, over a QFileSystemModel of the instance folder. An
// entry the user unchecks becomes a blocked path, left out of the export with everything below it;
// entries the dialog never exports (names, name endings, paths) are hidden. Check states are worked
// out from the blocked paths whenever they are asked for: 0 blocked, 1 a folder with blocked paths
// below it, 2 exported. Folders sort before files.
class FileIgnoreProxy : public QSortFilterProxyModel {
    Q_OBJECT

public:
    using PathTree = SeparatorPrefixTree<u'/'>;

    // Every path the proxy keeps is relative to the root.
    explicit FileIgnoreProxy(QString root, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    QString relPath(const QString& path) const;
    // Blocks or unblocks the entry and tells the view about it and its folders.
    bool setFilterState(QModelIndex index, Qt::CheckState state);
    // Whether blocked paths lie below the entry, so that the view shows them opened.
    bool shouldExpand(QModelIndex index);

    void setBlockedPaths(QStringList paths);
    // The ignore file: one relative path per line.
    void loadBlockedPathsFromFile(const QString& fileName);
    void saveBlockedPathsToFile(const QString& fileName);

    // Never shown and never exported.
    bool ignoreFile(QFileInfo info) const;
    // Whether the export leaves the entry out.
    bool filterFile(const QFileInfo& info) const;

    QStringList& ignoredFileNames() { return m_ignoredFileNames; }
    QStringList& ignoredNameEndings() { return m_ignoredNameEndings; }
    PathTree& ignoredPaths() { return m_ignoredPaths; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool filterAcceptsColumn(int sourceColumn, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    QFileSystemModel* fileSystemModel() const;
    QString relPathOf(const QModelIndex& index) const;
    // Lifts the blocked folder above the path and blocks again everything it hid beside the way down.
    void uncover(const QString& cover, const QString& path);
    void notifyCheckStateChanged(const QModelIndex& index);

    QString m_root;
    PathTree m_blocked;
    QStringList m_ignoredFileNames;
    QStringList m_ignoredNameEndings;
    PathTree m_ignoredPaths;
};
