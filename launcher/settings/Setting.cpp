/*
 * Reads ask the owner for a stored value and fall back to defValue(). Writes and resets go to the
 * owner's store first, then to this setting's own listeners.
 */
#include "settings/Setting.h"

#include "settings/SettingsObject.h"

Setting::Setting(QStringList keys, QVariant defaultValue) : m_keys(std::move(keys)), m_defaultValue(std::move(defaultValue)) {}

QString Setting::id() const
{
    // The key list must not be empty; registerSetting() refuses an empty one.
    return m_keys.first();
}

QStringList Setting::configKeys() const
{
    return m_keys;
}

QVariant Setting::get() const
{
    const QVariant stored = retrieve();
    if (stored.isValid())
        return stored;
    return defValue();
}

QVariant Setting::defValue() const
{
    return m_defaultValue;
}

QVariant Setting::retrieve() const
{
    if (!m_owner)
        return QVariant();
    return m_owner->retrieveValue(*this);
}

// The owner is told first, without a connection: a connection per setting costs more than the setting.
void Setting::set(QVariant value)
{
    // With default 5 and nothing stored, set(5) passes: the stored value is invalid, not 5.
    if (value == retrieve())
        return;
    if (m_owner)
        m_owner->storeAndAnnounceChange(*this, value);
    Q_EMIT SettingChanged(*this, value);
}

void Setting::reset()
{
    if (m_owner)
        m_owner->storeAndAnnounceReset(*this);
    Q_EMIT settingReset(*this);
}
