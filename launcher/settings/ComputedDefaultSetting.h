#pragma once

#include "settings/Setting.h"

#include <functional>
#include <optional>

// A setting whose default is worked out once, when it is first asked for, and kept from then on.
class ComputedDefaultSetting : public Setting {
    Q_OBJECT
public:
    ComputedDefaultSetting(QStringList keys, std::function<QVariant()> computeDefault);

    QVariant defValue() const override;

private:
    std::function<QVariant()> m_computeDefault;
    mutable std::optional<QVariant> m_default;
};
