#pragma once

#include "components/GameFilesTask.h"

#include <QString>

// Downloads the asset index of the instance's launch profile (asking the server on every run), then
// every asset object it lists that is missing or of the wrong size.
class AssetUpdateTask : public GameFilesTask {
    Q_OBJECT

public:
    explicit AssetUpdateTask(GameInstance* instance);

    // The base address of the asset objects: "ResourceURLOverride" when it is set, else the build's.
    static QString resourceUrl();

protected:
    void executeTask() override;

private Q_SLOTS:
    void assetIndexFinished();
    void assetIndexFailed(const QString& reason);
    void assetsFailed(const QString& reason);

private:
    // The profile's asset index id; empty, and failed, when it cannot name a file of the store.
    QString checkedIndexId();
};
