#pragma once

#include "components/GameFilesTask.h"
#include "meta/VersionFilterData.h"

#include <QList>

// For the old game versions whose Forge expects them, fetches the legacy FML library files into the
// download cache and copies the missing ones into the instance's "lib" folder.
class LegacyFMLLibrariesTask : public GameFilesTask {
    Q_OBJECT

public:
    explicit LegacyFMLLibrariesTask(GameInstance* instance);

    // "LegacyFMLLibsURLOverride" when it is set, else the build's legacy FML library base.
    static QString baseUrl();

protected:
    void executeTask() override;

private Q_SLOTS:
    void fmllibsFinished();
    void fmllibsFailed(const QString& reason);

private:
    QList<FMLlib> m_toFetch;
};
