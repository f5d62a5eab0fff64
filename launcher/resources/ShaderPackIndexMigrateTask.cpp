/*
 * Moves the metadata files out of the old index folder and then deletes that folder, reporting one
 * success or one failure at the end. Without an index folder it succeeds at once, so running it
 * again after a finished migration does no harm.
 */
#include "resources/ShaderPackIndexMigrateTask.h"

#include <QDebug>

#include "filesystem/FileOps.h"

ShaderPackIndexMigrateTask::ShaderPackIndexMigrateTask(const QDir& resourceDir)
    : Task(true), m_resourceDir(resourceDir), m_indexDir(QStringLiteral("%1/.index").arg(resourceDir.absolutePath()))
{
}

void ShaderPackIndexMigrateTask::executeTask()
{
    if (!m_indexDir.exists()) {
        qDebug() << m_indexDir.absolutePath() << "does not exist; nothing to migrate";
        emitSucceeded();
        return;
    }
    bool moved = true;
    // Name filters ignore letter case.
    for (const QString& name : m_indexDir.entryList({QStringLiteral("*.pw.toml")}, QDir::Files)) {
        const QString source = m_indexDir.filePath(name);
        const QString target = m_resourceDir.filePath(name);
        // A failed move is only noted, so that one stuck file does not hold back the others.
        if (!FS::move(source, target)) {
            moved = false;
            continue;
        }
        qDebug() << "Moved" << source << "to" << target;
    }
    // This has to stop the task before the deletion below, which would take the unmoved files with
    // it.
    if (!moved) {
        emitFailed(tr("Failed to migrate shaderpack metadata from .index"));
        return;
    }
    if (!FS::deletePath(m_indexDir.absolutePath())) {
        emitFailed(tr("Failed to remove old .index dir"));
        return;
    }
    emitSucceeded();
}
