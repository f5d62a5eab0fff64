#pragma once

#include "tasks/Task.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

class MinecraftInstance;

// What the CurseForge and Modrinth pack exports share: collecting the game folder's files once the mod
// list is fresh, running one sub-task at a time as a step, and writing the archive with the pack's own
// files at its root and every file the pack does not name under "overrides/".
class PackExportTask : public Task {
    Q_OBJECT

public:
    // A file for which the filter is true is left out of the export.
    using Filter = std::function<bool(const QFileInfo&)>;

    PackExportTask(MinecraftInstance* instance, QString output, Filter filter);

public Q_SLOTS:
    // Asks the running sub-task to stop; false when none runs.
    bool abort() override;

protected:
    void executeTask() override;
    // The first step of the export's own, once the files are collected and the mod list is updated.
    virtual void collectHashes() = 0;
    virtual void reportStart() = 0;

    // The path relative to the game folder.
    QString relativeOf(const QFileInfo& file) const;
    // Whether the relative path ends in "." and one of the extensions, with or without ".disabled".
    static bool hasExtension(const QString& relative, const QStringList& extensions);
    // Runs the sub-task as the current one, shown as a step of the export: its success goes on with next,
    // its failure fails the export unless failed is given, its abort aborts the export.
    void runStep(const Task::Ptr& task, std::function<void()> next, std::function<void(const QString&)> failed = {});
    void buildZip(const QMap<QString, QByteArray>& rootFiles, const QStringList& excluded);

    MinecraftInstance* m_instance;
    QDir m_gameRoot;
    QString m_output;
    Filter m_filter;
    QList<QFileInfo> m_files;
    Task::Ptr m_task;

private:
    void collectFiles();
    void waitForDetails();
};
