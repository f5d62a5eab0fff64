/*
 * Chooses the source anew at each read, so a change of the gate takes effect at once.
 */
#include "settings/LayeredSetting.h"

// The base is initialised before m_other, so other still holds its pointer when the keys are read.
LayeredSetting::LayeredSetting(std::shared_ptr<Setting> other, std::shared_ptr<Setting> gate)
    : Setting(other->configKeys(), QVariant()), m_other(std::move(other)), m_gate(std::move(gate))
{
}

bool LayeredSetting::isOverriding() const
{
    return m_gate && m_gate->get().toBool();
}

QVariant LayeredSetting::get() const
{
    if (isOverriding())
        return Setting::get();
    return m_other->get();
}
