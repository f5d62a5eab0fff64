#pragma once

#include "settings/Setting.h"

#include <memory>

// What override and pass-through settings share: a setting with the id and older keys of the setting
// it lies over, which reads its own stored value while the gate is on and the other's value otherwise.
class LayeredSetting : public Setting {
    Q_OBJECT

public:
    // Overriding while the gate reads true; never without a gate.
    bool isOverriding() const;

    QVariant get() const override;

protected:
    LayeredSetting(std::shared_ptr<Setting> other, std::shared_ptr<Setting> gate);

    std::shared_ptr<Setting> m_other;
    std::shared_ptr<Setting> m_gate;
};
