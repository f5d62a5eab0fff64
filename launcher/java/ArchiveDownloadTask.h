#pragma once

#include "java/RuntimeDownloadTask.h"

namespace Java {

// Installs a runtime that comes as one archive: downloads it into the download cache ("java", by the
// address's file name), checks it, and extracts the contents of its top folder into the runtime folder.
class ArchiveDownloadTask : public RuntimeDownloadTask {
    Q_OBJECT
public:
    ArchiveDownloadTask(QUrl url, QString finalPath, QString checksumType = QString(), QString checksumHash = QString());

public Q_SLOTS:
    // Asks the running stage; the abort is reported when that stage reports it.
    bool abort() override;
    void extractJava(QString archivePath);

protected:
    void executeTask() override;
};

}  // namespace Java
