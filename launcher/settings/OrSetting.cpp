/*
 * Combines two settings on each read, keeping no value of its own.
 */
#include "settings/OrSetting.h"

// Neither pointer may be null, since get() dereferences both unchecked.
OrSetting::OrSetting(QString id, std::shared_ptr<Setting> first, std::shared_ptr<Setting> second)
    : Setting(QStringList{std::move(id)}, false), m_first(std::move(first)), m_second(std::move(second))
{
}

QVariant OrSetting::get() const
{
    // Both are read, the first before the second.
    const bool first = m_first->get().toBool();
    const bool second = m_second->get().toBool();
    return first || second;
}

void OrSetting::set(QVariant) {}

void OrSetting::reset() {}
