/*
 * Starts all host lookups at once and collects the answers by host name; when the last one is in,
 * the texts are logged in the order of the given list, whatever order they arrived in.
 */
#include "launch/PrintServers.h"

void PrintServers::executeTask()
{
    // Without a lookup no answer would arrive to end the step.
    if (m_servers.isEmpty()) {
        emitSucceeded();
        return;
    }
    for (const QString& server : m_servers)
        QHostInfo::lookupHost(server, this, &PrintServers::resolveServer);
}

void PrintServers::resolveServer(const QHostInfo& hostInfo)
{
    QString text = hostInfo.hostName() + QStringLiteral(" resolves to:\n  ");
    const auto addresses = hostInfo.addresses();
    if (addresses.isEmpty()) {
        text += QStringLiteral("N/A");
    } else {
        for (qsizetype i = 0; i < addresses.size(); ++i) {
            text += addresses.at(i).toString();
            if (addresses.at(i) != addresses.last())
                text += QStringLiteral(", ");
        }
    }
    // A failed lookup is stored too, as "N/A", so it counts toward the total.
    m_answers.insert(hostInfo.hostName(), text + QStringLiteral("\n"));
    if (m_answers.size() < m_servers.size())
        return;
    for (const QString& server : m_servers)
        emit logLine(m_answers.value(server), MessageLevel::Launcher);
    emitSucceeded();
}
