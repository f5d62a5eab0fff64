#include "settings/Setting.h"

#include "settings/SettingsObject.h"

Setting::Setting(QStringList keys, QVariant defaultValue) : m_keys(std::move(keys)), m_defaultValue(std::move(defaultValue)) {}

QString Setting::id() const
{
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

void Setting::set(QVariant value)
{
    if (value != retrieve())
        Q_EMIT SettingChanged(*this, value);
}

void Setting::reset()
{
    Q_EMIT settingReset(*this);
}
