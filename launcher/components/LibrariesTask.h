#pragma once

#include "components/GameFilesTask.h"
#include "versionfiles/Library.h"

#include <QStringList>

// Downloads the libraries, native libraries, Maven files, agent libraries and game jar of the instance's
// launch profile that the download cache does not hold current, and checks that the local libraries and
// local jar mods the profile names are in the instance.
class LibrariesTask : public GameFilesTask {
    Q_OBJECT

public:
    explicit LibrariesTask(GameInstance* instance);

protected:
    void executeTask() override;

private Q_SLOTS:
    void jarlibFailed(const QString& reason);

private:
    // Adds the requests of every library to the current job; false (and failed) at an empty entry.
    bool addDownloads(const QList<Library::Ptr>& pool, const QString& localFolder, QStringList& missing);
};
