#pragma once

#include <QDir>

#include "tasks/Task.h"

// Moves the metadata files ("*.pw.toml") that an older layout left in the ".index" folder of the shader
// pack folder up beside the packs, then removes ".index". A file that cannot be moved keeps ".index"
// for the next run.
class ShaderPackIndexMigrateTask : public Task {
    Q_OBJECT
public:
    explicit ShaderPackIndexMigrateTask(const QDir& resourceDir);

protected:
    void executeTask() override;

private:
    QDir m_resourceDir;
    QDir m_indexDir;
};
