#pragma once

#include "app/platform/SecretStore.h"

#include <QHash>

#include <memory>

// A secret store in memory. Its entries are shared, so a test still sees them after handing the store over;
// while it is unreachable every call fails, as without a session bus.
class MemorySecretStore : public SecretStore {
public:
    struct Entries {
        QHash<QString, QString> values;
        bool reachable = true;
        int lookups = 0;
        int writes = 0;
    };

    explicit MemorySecretStore(std::shared_ptr<Entries> entries) : m_entries(std::move(entries)) {}

    std::expected<std::optional<QString>, QString> get(const QString& name) override
    {
        ++m_entries->lookups;
        if (!m_entries->reachable)
            return std::unexpected(unreachable());
        if (auto it = m_entries->values.constFind(name); it != m_entries->values.cend())
            return *it;
        return std::optional<QString>();
    }
    std::expected<void, QString> set(const QString& name, const QString& value) override
    {
        ++m_entries->writes;
        if (!m_entries->reachable)
            return std::unexpected(unreachable());
        m_entries->values.insert(name, value);
        return {};
    }
    std::expected<void, QString> remove(const QString& name) override
    {
        ++m_entries->writes;
        if (!m_entries->reachable)
            return std::unexpected(unreachable());
        m_entries->values.remove(name);
        return {};
    }

private:
    static QString unreachable() { return QStringLiteral("No session bus"); }

    std::shared_ptr<Entries> m_entries;
};
