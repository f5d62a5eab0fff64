#pragma once

#include "settings/Setting.h"
#include "settings/SettingsObject.h"

#include <QMap>

#include <memory>

// A container that keeps its values in memory, by id, for tests of the settings model.
class MemorySettings : public SettingsObject {
public:
    using SettingsObject::SettingsObject;

    QVariant stored(const QString& id) const { return m_values.value(id); }
    bool holds(const QString& id) const { return m_values.contains(id); }
    void store(const QString& id, const QVariant& value) { m_values.insert(id, value); }

    void suspendSave() override {}
    void resumeSave() override {}

protected:
    void changeSetting(const Setting& setting, QVariant value) override
    {
        if (value.isValid())
            m_values.insert(setting.id(), value);
        else
            m_values.remove(setting.id());
    }
    void resetSetting(const Setting& setting) override { m_values.remove(setting.id()); }
    QVariant retrieveValue(const Setting& setting) override { return m_values.value(setting.id()); }

private:
    QMap<QString, QVariant> m_values;
};

// What a setting or a container announced (its signals carry the setting, which a QSignalSpy cannot copy).
struct Announcements {
    QVariantList changes;
    int resets = 0;
};

template <typename Source>
std::shared_ptr<Announcements> listen(Source* source)
{
    auto heard = std::make_shared<Announcements>();
    QObject::connect(source, &Source::SettingChanged, [heard](const Setting&, QVariant value) { heard->changes << value; });
    QObject::connect(source, &Source::settingReset, [heard](const Setting&) { ++heard->resets; });
    return heard;
}
