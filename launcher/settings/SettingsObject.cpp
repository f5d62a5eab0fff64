/*
 * Keeps settings in a map by id and passes each access by id on to the setting. A plain setting's
 * write comes back through storeAndAnnounceChange(), where the subclass stores the value before
 * the signal goes out; a read comes back through retrieveValue(). Registration goes through
 * adopt(), which sets the owner: without one, a plain setting announces its writes but nothing
 * stores them.
 */
#include "settings/SettingsObject.h"

#include "settings/ComputedDefaultSetting.h"
#include "settings/OverrideSetting.h"
#include "settings/PassthroughSetting.h"
#include "settings/Setting.h"

#include <QDebug>

SettingsObject::SettingsObject(QObject* parent) : QObject(parent) {}

SettingsObject::~SettingsObject() = default;

std::shared_ptr<Setting> SettingsObject::adopt(std::shared_ptr<Setting> setting)
{
    const QString id = setting->id();
    // On a duplicate id the setting registered first stays in place and the new one is not added.
    if (contains(id)) {
        qCritical().noquote() << QStringLiteral("Failed to register setting %1. ID already exists.").arg(id);
        return nullptr;
    }
    setting->m_owner = this;
    m_settings.insert(id, setting);
    return setting;
}

std::shared_ptr<Setting> SettingsObject::registerSetting(QStringList keys, QVariant defaultValue)
{
    if (keys.isEmpty())
        return nullptr;
    return adopt(std::make_shared<Setting>(std::move(keys), std::move(defaultValue)));
}

std::shared_ptr<Setting> SettingsObject::registerSetting(QString id, QVariant defaultValue)
{
    return registerSetting(QStringList{std::move(id)}, std::move(defaultValue));
}

std::shared_ptr<Setting> SettingsObject::registerComputedSetting(QString id, std::function<QVariant()> computeDefault)
{
    return adopt(std::make_shared<ComputedDefaultSetting>(QStringList{std::move(id)}, std::move(computeDefault)));
}

std::shared_ptr<Setting> SettingsObject::registerOverride(std::shared_ptr<Setting> other, std::shared_ptr<Setting> gate)
{
    return adopt(std::make_shared<OverrideSetting>(std::move(other), std::move(gate)));
}

std::shared_ptr<Setting> SettingsObject::registerPassthrough(std::shared_ptr<Setting> other, std::shared_ptr<Setting> gate)
{
    return adopt(std::make_shared<PassthroughSetting>(std::move(other), std::move(gate)));
}

std::shared_ptr<Setting> SettingsObject::getOrRegisterSetting(const QString& id, QVariant defaultValue)
{
    // An existing setting keeps its own default; the one passed in is then ignored.
    if (auto existing = getSetting(id))
        return existing;
    return registerSetting(id, std::move(defaultValue));
}

std::shared_ptr<Setting> SettingsObject::getSetting(const QString& id) const
{
    // An unknown id gives a null pointer, which callers have to check.
    return m_settings.value(id);
}

QVariant SettingsObject::get(const QString& id)
{
    auto setting = getSetting(id);
    return setting ? setting->get() : QVariant();
}

bool SettingsObject::set(const QString& id, QVariant value)
{
    auto setting = getSetting(id);
    if (!setting) {
        qCritical().noquote() << QStringLiteral("Error changing setting %1. Setting doesn't exist.").arg(id);
        return false;
    }
    setting->set(std::move(value));
    return true;
}

void SettingsObject::reset(const QString& id) const
{
    if (auto setting = getSetting(id))
        setting->reset();
}

bool SettingsObject::contains(const QString& id)
{
    return m_settings.contains(id);
}

bool SettingsObject::reload()
{
    // The loop runs over a copy, so a listener that registers a setting during set() cannot
    // disturb the iteration.
    const auto snapshot = m_settings.values();
    // For a plain setting with a stored value this ends early in set(), as the value equals the
    // stored one.
    for (const auto& setting : snapshot)
        setting->set(setting->get());
    return true;
}

void SettingsObject::storeAndAnnounceChange(const Setting& setting, const QVariant& value)
{
    // Stored before announced, so a listener that reads the setting back finds the new value.
    changeSetting(setting, value);
    Q_EMIT SettingChanged(setting, value);
}

void SettingsObject::storeAndAnnounceReset(const Setting& setting)
{
    resetSetting(setting);
    Q_EMIT settingReset(setting);
}
