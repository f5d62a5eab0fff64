#pragma once

#include "settings/Setting.h"

#include <memory>

// Reads true when either of two boolean settings is on; writing and resetting do nothing.
class OrSetting : public Setting {
    Q_OBJECT

public:
    OrSetting(QString id, std::shared_ptr<Setting> first, std::shared_ptr<Setting> second);

    QVariant get() const override;

public Q_SLOTS:
    void set(QVariant value) override;
    void reset() override;

private:
    std::shared_ptr<Setting> m_first;
    std::shared_ptr<Setting> m_second;
};
