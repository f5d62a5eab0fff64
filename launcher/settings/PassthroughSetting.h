#pragma once

#include "settings/LayeredSetting.h"

// Reads like an override setting, but keeps the other setting in step: every write and reset goes
// to the other setting too (and is stored here only while overriding).
class PassthroughSetting : public LayeredSetting {
    Q_OBJECT

public:
    // gate may be null: then the setting never overrides and only forwards.
    PassthroughSetting(std::shared_ptr<Setting> other, std::shared_ptr<Setting> gate);

    QVariant defValue() const override;

public Q_SLOTS:
    void set(QVariant value) override;
    void reset() override;
};
