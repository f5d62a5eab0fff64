/*
 * Chains two helpers under one time limit: executeTask starts the resolver, resolved starts the
 * client with the address found, and statusReceived takes the count from its answer. Failures of
 * either helper go straight to emitFailed. The helpers have no parent and are deleted after their
 * finished signal, so the task holds them through QPointer, which turns null by itself.
 */
#include "servers/ServerPingTask.h"

#include "servers/McClient.h"
#include "servers/McResolver.h"
#include "utils/Json.h"

#include <QDebug>

ServerPingTask::ServerPingTask(QString domain, int port, std::shared_ptr<McLookups> lookups)
    : Task(true), m_domain(std::move(domain)), m_port(port), m_lookups(std::move(lookups))
{
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(defaultTimeout);
    connect(&m_timeout, &QTimer::timeout, this, &ServerPingTask::timedOut);
    // Any end of the task stops the clock, so no late timeout follows.
    connect(this, &Task::finished, &m_timeout, &QTimer::stop);
}

ServerPingTask::~ServerPingTask()
{
    dropHelpers();
}

void ServerPingTask::executeTask()
{
    qDebug() << "Querying status of" << QStringLiteral("%1:%2").arg(m_domain).arg(m_port);
    m_timeout.start();
    m_resolver = new McResolver(nullptr, m_domain, m_port, m_lookups);
    connect(m_resolver, &McResolver::succeeded, this, &ServerPingTask::resolved);
    connect(m_resolver, &McResolver::failed, this, &ServerPingTask::emitFailed);
    connect(m_resolver, &McResolver::finished, m_resolver, &QObject::deleteLater);
    m_resolver->ping();
}

void ServerPingTask::resolved(const QString& address, int port)
{
    qDebug().nospace() << "Resolved address for " << m_domain << ": " << address << ":" << port;
    m_client = new McClient(nullptr, m_domain, address, static_cast<quint16>(port));
    connect(m_client, &McClient::succeeded, this, &ServerPingTask::statusReceived);
    connect(m_client, &McClient::failed, this, &ServerPingTask::emitFailed);
    connect(m_client, &McClient::finished, m_client, &QObject::deleteLater);
    m_client->getStatusData();
}

void ServerPingTask::statusReceived(const QJsonObject& status)
{
    const auto players = Json::requireIsType<QJsonObject>(status, QStringLiteral("players"));
    const auto online = players ? Json::requireIsType<int>(*players, QStringLiteral("online")) : std::unexpected(players.error());
    if (!online)
        qWarning() << "server ping failed to parse response" << online.error();
    // An answer without a usable count still succeeds, as 0 players; -1 stays reserved for no
    // answer.
    m_onlinePlayers = online.value_or(0);
    qDebug() << "Online players:" << m_onlinePlayers;
    emitSucceeded();
}

void ServerPingTask::timedOut()
{
    if (!isRunning())
        return;
    // Dropped before the failure is emitted, so that neither helper can report a second outcome.
    dropHelpers();
    emitFailed(tr("The server did not answer within %1 seconds").arg(m_timeout.interval() / 1000.0));
}

void ServerPingTask::dropHelpers()
{
    for (QObject* helper : {static_cast<QObject*>(m_resolver.data()), static_cast<QObject*>(m_client.data())}) {
        if (!helper)
            continue;
        // Cuts only the connections to this task; the helper's own link from finished to
        // deleteLater stays, and a repeated deleteLater does no harm.
        helper->disconnect(this);
        helper->deleteLater();
    }
}
