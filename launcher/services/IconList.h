#pragma once

#include "services/TVSIcon.h"

#include "utils/QObjectPtr.h"

#include <QAbstractListModel>
#include <QDir>
#include <QFileSystemWatcher>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QTimer>

class QFileInfo;
class SettingsObject;

// The one registry of instance icons: built-in names drawn by the current icon theme, merged with the
// image files of the icons folder and its first-level subfolders, which it follows as files come, go and
// change. Every instance icon key resolves here; "default" means "grass".
class IconList : public QAbstractListModel {
    Q_OBJECT

public:
    // The files of builtinPaths name the built-in icons; path is the icons folder. On every folder notice
    // the folder is reread from the "IconsDir" value of settings (the current folder without settings).
    IconList(const QStringList& builtinPaths, const QString& path, SettingsObject* settings = nullptr, QObject* parent = nullptr);

    // The row of the key ("default" looked up as "grass"), -1 when the list holds no such key.
    int getIconIndex(const QString& key) const;
    // The entry of the key, or null; valid until the list next changes.
    const TVSIcon* icon(const QString& key) const;
    // The picture of the key; "grass" for a key the list does not hold, and a null icon without that.
    QIcon getIcon(const QString& key) const;
    // Whether the key's entry draws from a file of the icons folder.
    bool iconFileExists(const QString& key) const;
    // The folder holding the file of the entry with exactly that key (no "default" alias), else the icons
    // folder.
    QString iconDirectory(const QString& key) const;
    QString iconDirectory() const { return getDirectory(); }
    // The absolute path of the icons folder.
    QString getDirectory() const;
    // Every file of the icons folder and of its first-level subfolders, no hidden ones.
    QStringList getIconFilePaths() const;
    QStringList builtinPaths() const { return m_builtinPaths; }

    // Copies a readable icon file into the icons folder as iconName (the file's own name when empty);
    // never overwrites, never leaves the folder. True when the file was copied. The list picks it up
    // with the folder's change notice.
    bool installIcon(const QString& file, const QString& iconName);
    void installIcons(const QStringList& files);
    // Delete, or move to the trash, the file the key's entry draws from (a link, not what it points to).
    bool deleteIcon(const QString& key);
    bool trashIcon(const QString& key);
    // Writes the key's picture at 128 x 128 to path, replacing whatever lies there (a link included)
    // without writing through it. True when written.
    bool saveIcon(const QString& key, const QString& path, const char* format) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QStringList mimeTypes() const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column, const QModelIndex& parent) override;
    Qt::DropActions supportedDropActions() const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

Q_SIGNALS:
    // The picture of the key was added, changed or removed; an empty key means every key.
    void iconUpdated(QString key);
    // A rescan of the icons folder ran.
    void rescanned();

public Q_SLOTS:
    // Makes the folder the icons folder and rescans it.
    void directoryChanged(const QString& path);

protected Q_SLOTS:
    // Reloads the picture of one watched icon file.
    void fileChanged(const QString& path);

private:
    void folderNoticed();
    void addThemeIcon(const QString& key);
    bool addIcon(const QString& key, const QString& name, const QString& path, IconType type);
    void removeIconFile(const QString& path);
    void reindex();
    void startWatching();
    void stopWatching();
    bool addPath(const QString& path);
    QString keyOf(const QString& path) const;
    const TVSIcon* userFileEntry(const QString& key) const;

    QStringList m_builtinPaths;
    // Guarded: the settings may be replaced (a reload) while the list lives on.
    QPointer<SettingsObject> m_settings;
    QList<TVSIcon> m_entries;
    QMap<QString, int> m_rowByKey;
    QDir m_iconsDir;
    shared_qobject_ptr<QFileSystemWatcher> m_watcher;
    bool m_watching = false;
    // A burst of notices (a copy of many files) makes one rescan.
    QTimer m_rescanTimer;
};
