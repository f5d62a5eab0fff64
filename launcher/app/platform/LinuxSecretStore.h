#pragma once

#include "app/platform/SecretStore.h"

#include <QByteArray>

// The desktop's Secret Service (GNOME Keyring, KWallet and others) through libsecret. Each call goes over the
// session bus and waits for the answer; without a session bus or a service every call fails with the reason.
class LinuxSecretStore : public SecretStore {
public:
    LinuxSecretStore(const QString& programId, const QString& programName);

    std::expected<std::optional<QString>, QString> get(const QString& name) override;
    std::expected<void, QString> set(const QString& name, const QString& value) override;
    std::expected<void, QString> remove(const QString& name) override;

private:
    QByteArray m_schemaName;
    QString m_programName;
};
