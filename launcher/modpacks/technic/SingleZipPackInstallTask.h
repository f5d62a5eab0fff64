#pragma once

// Stand-in for the installer of Technic packs published as one archive: it keeps what the Technic page
// hands it and fails when run, since installing Technic packs comes with the Technic installers (#68),
// which replace it in place.

#include "instances/InstanceTask.h"

#include <QString>
#include <QUrl>

namespace Technic {

class SingleZipPackInstallTask : public InstanceTask {
    Q_OBJECT

public:
    // Does nothing until run.
    SingleZipPackInstallTask(const QUrl& sourceUrl, const QString& minecraftVersion);

    QUrl sourceUrl() const { return m_sourceUrl; }
    QString minecraftVersion() const { return m_minecraftVersion; }

protected:
    void executeTask() override;

private:
    QUrl m_sourceUrl;
    QString m_minecraftVersion;
};

}  // namespace Technic
