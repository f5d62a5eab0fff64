#pragma once

#include <QDir>
#include <QString>

#include "platforms/IndexedPack.h"
#include "platforms/IndexedVersion.h"
#include "platforms/Packwiz.h"
#include "tasks/Task.h"

// Writes the metadata file of one platform file into an index folder, after telling its listener about
// the metadata file an older file of the same project left there. All its work is done within start(),
// so a caller may keep it on its stack.
class LocalResourceUpdateTask : public Task {
    Q_OBJECT
public:
    using Ptr = shared_qobject_ptr<LocalResourceUpdateTask>;

    // Creates the index folder.
    LocalResourceUpdateTask(const QDir& indexDir, ModPlatform::IndexedPack project, ModPlatform::IndexedVersion version, bool updateLock);

    bool canAbort() const override { return true; }

    // Puts the metadata file the last run replaced back as it was, or removes the one it created: for a
    // caller whose next step (the download of the file) did not happen.
    void undo();

    // The record written for the project's file, keeping what the older record of the project (invalid when
    // there is none) says and the project leaves out; invalid when it has no slug either.
    static Packwiz::V1::Mod recordFor(ModPlatform::IndexedPack project,
                                      const ModPlatform::IndexedVersion& version,
                                      bool updateLock,
                                      const Packwiz::V1::Mod& old);

public Q_SLOTS:
    bool abort() override;

Q_SIGNALS:
    // The name and file name in the metadata file of the same project that was there before; emitted
    // before the new file is written.
    void hasOldResource(QString name, QString fileName);

protected:
    void executeTask() override;

private:
    QDir m_indexDir;
    ModPlatform::IndexedPack m_project;
    ModPlatform::IndexedVersion m_version;
    bool m_updateLock;
    // Set when the index folder could not be made.
    QString m_folderError;
    // The file the last run replaced, as it was.
    Packwiz::V1::IndexFileBackup m_replaced;
};
