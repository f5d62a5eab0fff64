#pragma once

#include "services/TVSIcon.h"

#include <QAbstractListModel>
#include <QList>
#include <QStringList>

// Stand-in for the instance icon list: it keeps the built-in and custom icon folders, creates the
// custom one and knows the icon files found in them, keyed by the files' complete base names (a file
// in the custom folder wins over a built-in one); watching, names and editing come with the icon list
// itself.
class IconList : public QAbstractListModel {
    Q_OBJECT

public:
    IconList(const QStringList& builtinPaths, const QString& path, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    QStringList builtinPaths() const;
    QString iconDirectory() const;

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
    // Copies the image into the custom icon folder as fileName, a plain file name whose base name is the
    // key; false for any other name or when the copy fails.
    bool installIcon(const QString& path, const QString& fileName);

Q_SIGNALS:
    // The picture of the key changed; an empty key means any key.
    void iconUpdated(QString key);

public Q_SLOTS:
    // Makes the folder the custom icon folder, creating it when missing, and reads its keys.
    void directoryChanged(const QString& path);

private:
    int rowOf(const QString& key) const;
    void rescan();
    void addIconsOf(const QString& folder, bool builtIn);

    QStringList m_builtinPaths;
    QString m_dir;
    QList<TVSIcon> m_icons;
};
