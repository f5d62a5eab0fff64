#pragma once

#include "tasks/Task.h"

#include <QPointer>
#include <QTimer>

#include <chrono>
#include <memory>

class McClient;
class McLookups;
class McResolver;
class QJsonObject;

// How many players are online on one game server: its address resolved, the game's status handshake,
// one status response. Succeeds once an answer was read (0 players when it names none); fails when a
// lookup, the connection or the response fails, or when no answer came in time.
class ServerPingTask : public Task {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultTimeout{10000};

    // Without lookups the system's resolver answers.
    ServerPingTask(QString domain, int port, std::shared_ptr<McLookups> lookups = nullptr);
    ~ServerPingTask() override;

    // The time the whole query may take.
    void setTimeout(std::chrono::milliseconds timeout) { m_timeout.setInterval(timeout); }

    // The count of the answer; -1 until one has come.
    int onlinePlayers() const { return m_onlinePlayers; }

protected:
    void executeTask() override;

private:
    void resolved(const QString& address, int port);
    void statusReceived(const QJsonObject& status);
    void timedOut();
    // Lets go of the resolver and the client, which then end without telling this task.
    void dropHelpers();

    QString m_domain;
    int m_port;
    std::shared_ptr<McLookups> m_lookups;
    int m_onlinePlayers = -1;
    QTimer m_timeout;
    QPointer<McResolver> m_resolver;
    QPointer<McClient> m_client;
};
