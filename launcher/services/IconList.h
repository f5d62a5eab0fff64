#pragma once

#include <QAbstractListModel>
#include <QStringList>

// Stand-in for the instance icon list: it keeps the built-in and custom icon folders, creates the
// custom one and knows the keys of the icon files found in them (the files' complete base names);
// icon images, watching and editing come with the icon list itself.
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

public Q_SLOTS:
    // Makes the folder the custom icon folder, creating it when missing, and reads its keys.
    void directoryChanged(const QString& path);

private:
    void rescan();

    QStringList m_builtinPaths;
    QString m_dir;
    QStringList m_keys;
};
