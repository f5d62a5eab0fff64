#pragma once

#include <QAbstractItemModel>
#include <QDirIterator>
#include <QStringList>

// What the creation page tests read back: the rows a view shows, and what a failed instance creation left.
namespace CreationPageChecks {

inline QStringList displayedRows(const QAbstractItemModel* model)
{
    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row)
        names.append(model->index(row, 0).data().toString());
    return names;
}

// Everything below the instances folder apart from the staging root and the group file.
inline QStringList instanceFilesLeft(const QString& instancesFolder)
{
    QDirIterator left(instancesFolder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    QStringList files;
    while (left.hasNext())
        files.append(left.next());
    files.removeIf(
        [](const QString& path) { return path.endsWith(QLatin1String("/.tmp")) || path.endsWith(QLatin1String("instgroups.json")); });
    return files;
}

}  // namespace CreationPageChecks
