/*
 * Keeps the default in an optional, so even an invalid QVariant, the result without a function, is
 * settled once.
 */
#include "settings/ComputedDefaultSetting.h"

ComputedDefaultSetting::ComputedDefaultSetting(QStringList keys, std::function<QVariant()> computeDefault)
    : Setting(std::move(keys)), m_computeDefault(std::move(computeDefault))
{
}

QVariant ComputedDefaultSetting::defValue() const
{
    if (!m_default)
        m_default = m_computeDefault ? m_computeDefault() : QVariant();
    return *m_default;
}
