/*
 * Falls back to the other setting's current value rather than to its default.
 */
#include "settings/OverrideSetting.h"

OverrideSetting::OverrideSetting(std::shared_ptr<Setting> other, std::shared_ptr<Setting> gate)
    : LayeredSetting(std::move(other), std::move(gate))
{
}

QVariant OverrideSetting::defValue() const
{
    return m_other->get();
}
