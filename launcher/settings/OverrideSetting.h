#pragma once

#include "settings/LayeredSetting.h"

// An instance's value over a global one: while the gate is on, the value stored here (else the global
// value); while it is off, the global value, even when a value is stored here. Writes stay here.
class OverrideSetting : public LayeredSetting {
    Q_OBJECT

public:
    OverrideSetting(std::shared_ptr<Setting> other, std::shared_ptr<Setting> gate);

    QVariant defValue() const override;
};
