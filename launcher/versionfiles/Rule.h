#pragma once

#include "versionfiles/RuntimeContext.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// One platform rule of a library: allow or disallow it, everywhere or on one platform.
class Rule {
public:
    enum Action { Allow = 0, Disallow = 1, Undecided = 2 };

    struct OsCondition {
        QString name;     // a system name ("windows") or a platform key ("windows-arm64")
        QString version;  // kept and written back, never evaluated
    };

    Rule() = default;
    Rule(Action action, std::optional<OsCondition> os) : m_action(action), m_os(std::move(os)) {}

    // Never fails: unknown keys and values of the wrong kind are ignored.
    static Rule fromJson(const QJsonObject& object);
    QJsonObject toJson() const;

    // The rule's action when it concerns this platform, else Undecided.
    Action apply(const RuntimeContext& context) const;

    Action action() const { return m_action; }
    std::optional<OsCondition> os() const { return m_os; }

private:
    Action m_action = Undecided;
    std::optional<OsCondition> m_os;
};
