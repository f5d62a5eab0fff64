/*
 * Reads a library's platform rule from JSON, writes it back and evaluates it against the launch
 * platform. Undecided is both what an unreadable action leaves behind and the answer of a rule
 * that concerns another platform.
 */
#include "versionfiles/Rule.h"

Rule Rule::fromJson(const QJsonObject& object)
{
    Rule rule;
    const QJsonValue action = object.value("action");
    if (action == QJsonValue(QStringLiteral("allow")))
        rule.m_action = Allow;
    else if (action == QJsonValue(QStringLiteral("disallow")))
        rule.m_action = Disallow;
    const QJsonValue os = object.value("os");
    // An "os" without a string "name" leaves the condition unset, so the rule then applies on
    // every platform.
    if (os.isObject() && os.toObject().value("name").isString())
        rule.m_os = OsCondition{os.toObject().value("name").toString(), os.toObject().value("version").toString()};
    return rule;
}

QJsonObject Rule::toJson() const
{
    QJsonObject object;
    if (m_action == Allow)
        object.insert("action", QStringLiteral("allow"));
    else if (m_action == Disallow)
        object.insert("action", QStringLiteral("disallow"));
    if (m_os) {
        QJsonObject os{{"name", m_os->name}};
        if (!m_os->version.isEmpty())
            os.insert("version", m_os->version);
        object.insert("os", os);
    }
    return object;
}

Rule::Action Rule::apply(const RuntimeContext& context) const
{
    if (!m_os || context.platformMatches(m_os->name))
        return m_action;
    return Undecided;
}
