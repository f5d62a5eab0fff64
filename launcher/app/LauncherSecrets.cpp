#include "app/LauncherSecrets.h"

#include "app/platform/SecretStore.h"
#include "settings/SettingsObject.h"

#include <QDebug>

LauncherSecrets::LauncherSecrets(std::unique_ptr<SecretStore> store) : m_store(std::move(store)) {}

LauncherSecrets::~LauncherSecrets() = default;

const LauncherSecrets::Known& LauncherSecrets::known(const QString& key)
{
    if (auto it = m_known.constFind(key); it != m_known.cend())
        return *it;
    const auto entry = m_store->get(key);
    if (!entry)
        qDebug().noquote() << QStringLiteral("The secret store could not be read for \"%1\": %2").arg(key, entry.error());
    return *m_known.insert(key, entry ? Known{*entry, true} : Known{});
}

QString LauncherSecrets::get(const QString& key, SettingsObject* settings)
{
    if (const Known& secret = known(key); secret.value)
        return *secret.value;
    return settings ? settings->get(key).toString() : QString();
}

bool LauncherSecrets::set(const QString& key, const QString& value, SettingsObject* settings)
{
    const Known before = known(key);
    // Nothing to write when the store holds the value already, or for an empty one when it could not be read.
    if (before.value.value_or(QString()) == value && (before.saved || value.isEmpty())) {
        clearPlainValue(key, settings);
        return true;
    }
    const auto written = value.isEmpty() ? m_store->remove(key) : m_store->set(key, value);
    if (!written) {
        m_known.insert(key, Known{value, false});
        if (!m_warned)
            qWarning().noquote() << QStringLiteral(
                                        "The secret store is not available (%1): \"%2\" is kept for this run only, and not saved")
                                        .arg(written.error(), key);
        m_warned = true;
        if (value.isEmpty())
            clearPlainValue(key, settings);
        return false;
    }
    m_known.insert(key, Known{value.isEmpty() ? std::nullopt : std::optional(value), true});
    clearPlainValue(key, settings);
    return true;
}

// Removes the key and its older keys from the file first: a plain value under an older key would otherwise
// stay behind an empty one.
void LauncherSecrets::clearPlainValue(const QString& key, SettingsObject* settings)
{
    if (!settings)
        return;
    settings->reset(key);
    settings->set(key, QString());
}
