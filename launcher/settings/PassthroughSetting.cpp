/*
 * Handles the local copy first, when the gate is on, then forwards the write or reset.
 */
#include "settings/PassthroughSetting.h"

PassthroughSetting::PassthroughSetting(std::shared_ptr<Setting> other, std::shared_ptr<Setting> gate)
    : LayeredSetting(std::move(other), std::move(gate))
{
}

QVariant PassthroughSetting::defValue() const
{
    // While overriding, the fallback is the other setting's current value, not its default.
    if (isOverriding())
        return m_other->get();
    return m_other->defValue();
}

void PassthroughSetting::set(QVariant value)
{
    if (isOverriding())
        Setting::set(value);
    m_other->set(value);
}

void PassthroughSetting::reset()
{
    if (isOverriding())
        Setting::reset();
    m_other->reset();
}
