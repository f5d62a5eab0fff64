#pragma once

#include "services/TVSIcon.h"

#include <QAbstractListModel>
#include <QFileSystemWatcher>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

#include <functional>

// Stand-in for the instance icon list, replaced by #66 (the icon list and its icon files): it keeps the
// built-in and custom icon folders, creates and watches the custom one and knows the icon files found in
// them, keyed by the files' complete base names (a file in the custom folder wins over a built-in one).
class IconList : public QAbstractListModel {
    Q_OBJECT

public:
    IconList(const QStringList& builtinPaths, const QString& path, QObject* parent = nullptr);

    // Display: the icon's name; decoration: its picture; Qt::UserRole: its key.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // Local files dropped on the list are copied into the custom folder.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    Qt::DropActions supportedDropActions() const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column, const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column, const QModelIndex& parent) override;

    QStringList builtinPaths() const;
    QString iconDirectory() const;
    // The folder that holds the key's file, else the custom icon folder.
    QString iconDirectory(const QString& key) const;

    // The row of the key, -1 when the list holds none; "default" is looked up as "grass".
    int getIconIndex(const QString& key) const;
    // The entry of the key, or null; valid until the list next changes.
    const TVSIcon* icon(const QString& key) const;
    // The picture of the key; "grass" for a key the list does not hold, and a null icon without that.
    QIcon getIcon(const QString& key) const;
    // Writes the icon of the key (the default one when unknown) to path in that image format.
    bool saveIcon(const QString& key, const QString& path, const char* format) const;
    // The absolute path of the custom icon folder.
    QString getDirectory() const;
    // Whether the key has a file in the custom icon folder.
    bool iconFileExists(const QString& key) const;
    // Deletes the key's file in the custom icon folder; true when it is gone.
    bool deleteIcon(const QString& key);
    // Moves the key's file in the custom icon folder to the trash; true when it went.
    bool trashIcon(const QString& key);
    // Copies a readable file into the custom icon folder as fileName (the file's own name when empty), a
    // plain file name with an icon suffix whose base name is the key; false for any other name, when the
    // name is taken or when the copy fails.
    bool installIcon(const QString& path, const QString& fileName);
    void installIcons(const QStringList& paths);

Q_SIGNALS:
    // The picture of the key changed; an empty key means any key.
    void iconUpdated(QString key);

public Q_SLOTS:
    // Makes the folder the custom icon folder, creating it when missing, and reads its keys.
    void directoryChanged(const QString& path);

private:
    int rowOf(const QString& key) const;
    bool removeIconFile(const QString& key, const std::function<bool(const QString&)>& remove);
    void rescan();
    void addIconsOf(QList<TVSIcon>& icons, QSet<QString>& keys, const QString& folder, bool builtIn) const;

    QStringList m_builtinPaths;
    QString m_dir;
    QList<TVSIcon> m_icons;
    // Lookups by key come for every row a filtered view shows.
    QHash<QString, int> m_rowOfKey;
    QFileSystemWatcher m_watcher;
};
