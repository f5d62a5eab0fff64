#pragma once

#include "TaskFixtures.h"
#include "instances/InstanceList.h"
#include "instances/InstanceTask.h"

#include <QAbstractItemModel>
#include <QDirIterator>
#include <QStringList>

#include <memory>

// What the creation page tests read back: the rows a view shows, what a failed instance creation left, and
// the instance a page's task made.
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

// Runs the page's task through the list's staging: the one instance folder it committed, or empty with
// the reason in failure.
inline QString installedFolder(InstanceList& list, std::unique_ptr<InstanceTask> task, const QString& instancesFolder, QString* failure)
{
    auto staging = list.wrapInstanceTask(std::move(task));
    if (!TestSupport::runToEnd(*staging) || !staging->wasSuccessful()) {
        *failure = staging->failReason();
        return QString();
    }
    const QStringList made = QDir(instancesFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (made.size() != 1) {
        *failure = QStringLiteral("instance folders: ") + made.join(QLatin1Char(','));
        return QString();
    }
    return QDir(instancesFolder).filePath(made.first());
}

}  // namespace CreationPageChecks
