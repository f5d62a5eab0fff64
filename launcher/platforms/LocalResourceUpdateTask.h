#pragma once

#include <QDir>
#include <QString>

#include "platforms/IndexedPack.h"
#include "platforms/IndexedVersion.h"
#include "tasks/Task.h"

// Writes the metadata file of one platform file into an index folder. All its work is done within
// start(), so a caller may keep it on its stack.
// The least form: the look-up of an older file of the same project comes with the metadata tasks.
class LocalResourceUpdateTask : public Task {
    Q_OBJECT
public:
    // Creates the index folder.
    LocalResourceUpdateTask(const QDir& indexDir, ModPlatform::IndexedPack project, ModPlatform::IndexedVersion version, bool updateLock);

    bool canAbort() const override { return true; }

public Q_SLOTS:
    bool abort() override;

protected:
    void executeTask() override;

private:
    QDir m_indexDir;
    ModPlatform::IndexedPack m_project;
    ModPlatform::IndexedVersion m_version;
    bool m_updateLock;
    // Set when the index folder could not be made.
    QString m_folderError;
};
