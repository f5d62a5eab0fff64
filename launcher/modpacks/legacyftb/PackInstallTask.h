#pragma once

// Stand-in for the legacy FTB pack installer: it keeps what the legacy FTB page hands it and fails when
// run, since installing legacy FTB packs comes with the legacy FTB installer, which replaces it in place.

#include "instances/InstanceTask.h"
#include "modpacks/legacyftb/Modpack.h"

#include <QString>

class QNetworkAccessManager;

namespace LegacyFTB {

class PackInstallTask : public InstanceTask {
    Q_OBJECT

public:
    // Does nothing until run.
    PackInstallTask(QNetworkAccessManager* network, Modpack pack, QString version);

    QNetworkAccessManager* network() const { return m_network; }
    const Modpack& pack() const { return m_pack; }
    QString version() const { return m_version; }

protected:
    void executeTask() override;

private:
    QNetworkAccessManager* m_network;
    Modpack m_pack;
    QString m_version;
};

}  // namespace LegacyFTB
