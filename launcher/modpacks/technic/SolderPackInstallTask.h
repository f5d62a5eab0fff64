#pragma once

// Stand-in for the installer of Technic packs served by a Solder server: it keeps what the Technic page
// hands it and fails when run, since installing Technic packs comes with the Technic installers (#68),
// which replace it in place.

#include "instances/InstanceTask.h"

#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;

namespace Technic {

class SolderPackInstallTask : public InstanceTask {
    Q_OBJECT

public:
    // The network is not owned. Does nothing until run.
    SolderPackInstallTask(QNetworkAccessManager* network,
                          const QUrl& solderUrl,
                          const QString& pack,
                          const QString& build,
                          const QString& minecraftVersion);

    QNetworkAccessManager* network() const { return m_network; }
    QUrl solderUrl() const { return m_solderUrl; }
    // The pack's slug.
    QString pack() const { return m_pack; }
    // The build to install (the dialog's version text may differ from it).
    QString build() const { return m_build; }
    QString minecraftVersion() const { return m_minecraftVersion; }

protected:
    void executeTask() override;

private:
    QPointer<QNetworkAccessManager> m_network;
    QUrl m_solderUrl;
    QString m_pack;
    QString m_build;
    QString m_minecraftVersion;
};

}  // namespace Technic
