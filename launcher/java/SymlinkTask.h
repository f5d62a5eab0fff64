#pragma once

#include "tasks/Task.h"

#include <QString>

namespace Java {

// Makes a runtime whose Java home lies deeper, in a folder's Contents/Home, usable from the runtime folder:
// every entry of that Java home gets a link in the runtime folder. A runtime folder that has bin/java
// already is left alone.
class SymlinkTask : public Task {
    Q_OBJECT
public:
    explicit SymlinkTask(QString path);

protected:
    void executeTask() override;

private:
    QString m_path;
};

// root joined with relativePath when that exists, else the first folder directly inside root that holds
// relativePath, joined with it; empty when none does.
QString findBinPath(const QString& root, const QString& relativePath);

}  // namespace Java
