#pragma once

#include <QAbstractListModel>
#include <QStringList>

// Stand-in for the instance icon list: it keeps the built-in and custom icon folders and creates the
// custom one; loading and watching the icons come with the icon list itself.
class IconList : public QAbstractListModel {
    Q_OBJECT

public:
    IconList(const QStringList& builtinPaths, const QString& path, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    QStringList builtinPaths() const;
    QString iconDirectory() const;

public Q_SLOTS:
    // Makes the folder the custom icon folder, creating it when missing.
    void directoryChanged(const QString& path);

private:
    QStringList m_builtinPaths;
    QString m_dir;
};
