#pragma once

#include <QString>

#include "net/HeaderProxy.h"

namespace Net {

// Why a file is downloaded from the Modrinth file CDN; any field may be empty.
struct ModrinthDownloadMeta {
    QString reason;
    QString game_version;
    QString loader;
    QString dependent_on;

    // Compact JSON of the non-empty fields; "{}" when all are empty.
    QByteArray toJson() const;
};

// Adds the mod platforms' credentials, chosen by the host the request goes to: the CurseForge API key,
// the user's Modrinth token, and the download reason for files of the Modrinth CDN. Credentials only
// travel over https (or to a loopback address).
class ApiHeaderProxy : public HeaderProxy {
public:
    explicit ApiHeaderProxy(ModrinthDownloadMeta meta = {}) : m_meta(std::move(meta)) {}

    QList<HeaderPair> headers(const QNetworkRequest& request) const override;
    bool choosesByHost() const override { return true; }

private:
    ModrinthDownloadMeta m_meta;
};

}  // namespace Net
