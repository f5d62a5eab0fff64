#pragma once

#include <QHash>
#include <QString>

#include <memory>
#include <optional>

class SecretStore;
class SettingsObject;

// The secrets the user gives the launcher (the proxy password, the Modrinth token, the CurseForge key), each
// kept in the system's secret store under the name of its setting. Older versions wrote them into the settings
// file as plain text; such a value is still read until the secret is set again, which clears it. Without a
// reachable store a secret set now is kept for this run only. A secret is looked up in the store once per run.
class LauncherSecrets {
public:
    explicit LauncherSecrets(std::unique_ptr<SecretStore> store);
    ~LauncherSecrets();

    // The secret set this run, else the store's entry, else the plain value the settings hold under the key
    // or its older key (none without settings).
    QString get(const QString& key, SettingsObject* settings);
    // Stores the secret (an empty one removes the entry) and then clears the plain value in the settings.
    // When the store fails the settings are left as they are, apart from an empty secret, and the secret lives
    // for this run only; false then.
    bool set(const QString& key, const QString& value, SettingsObject* settings);

private:
    struct Known {
        std::optional<QString> value;  // nothing: the store has no entry, or could not be asked
        bool saved = false;            // the store holds the value
    };
    const Known& known(const QString& key);
    static void clearPlainValue(const QString& key, SettingsObject* settings);

    std::unique_ptr<SecretStore> m_store;
    QHash<QString, Known> m_known;
    bool m_warned = false;
};
