#pragma once

#include <QString>

#include <expected>
#include <memory>
#include <optional>

// The operating system's protected storage of secrets, one entry per name. An absent entry is not an
// empty one; an error is the store's own reason, never the secret.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    // The entry's value, or nothing when there is no entry.
    virtual std::expected<std::optional<QString>, QString> get(const QString& name) = 0;
    virtual std::expected<void, QString> set(const QString& name, const QString& value) = 0;
    // Removing an entry that does not exist succeeds.
    virtual std::expected<void, QString> remove(const QString& name) = 0;

    // The desktop's store, for the program of that id (its entries are told apart by it) and display name
    // (shown beside each entry by the desktop's tools).
    static std::unique_ptr<SecretStore> system(const QString& programId, const QString& programName);
};
