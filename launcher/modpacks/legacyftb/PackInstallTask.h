#pragma once

#include "instances/InstanceTask.h"
#include "modpacks/legacyftb/Modpack.h"
#include "net/NetJob.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QString>
#include <QStringList>

#include <expected>
#include <memory>

class QNetworkAccessManager;

namespace LegacyFTB {

// Installs one version of a legacy FTB pack: downloads its archive through the cache, unpacks it, moves
// its game folder into place and installs Forge from its "pack.json" or its "instMods" jars as jar mods.
class PackInstallTask : public InstanceTask {
    Q_OBJECT

public:
    // Does nothing until run; the network is not owned.
    PackInstallTask(QNetworkAccessManager* network, Modpack pack, QString version);
    ~PackInstallTask() override;

    QNetworkAccessManager* network() const { return m_network; }
    const Modpack& pack() const { return m_pack; }
    QString version() const { return m_version; }

    // "<dir>/<version with "_" for ".">/<url>", the archive's path on the server and in the cache; an
    // error when dir or url is not one plain path segment, as they come from the server's lists.
    static std::expected<QString, QString> archiveRelPath(const Modpack& pack, const QString& version);
    // The archive's address below the server's base: "modpacks/" or, for a private pack, "privatepacks/".
    static std::expected<QUrl, QString> archiveUrl(const QString& base, const Modpack& pack, const QString& version);

    bool canAbort() const override { return true; }

public Q_SLOTS:
    bool abort() override;

private Q_SLOTS:
    void onUnzipFinished();
    void onUnzipCanceled();

protected:
    void executeTask() override;

private:
    void downloadPack();
    void unzip();
    void install();
    // Forge from "pack.json", which is then deleted; false when it names none.
    bool installForge(const QString& packJson);

    QNetworkAccessManager* m_network;
    QFuture<std::expected<QStringList, QString>> m_extractFuture;
    QFutureWatcher<std::expected<QStringList, QString>> m_extractWatcher;
    NetJob::Ptr m_downloadJob;
    QString m_archivePath;
    std::unique_ptr<MinecraftInstance> m_instance;
    Modpack m_pack;
    QString m_version;
};

}  // namespace LegacyFTB
