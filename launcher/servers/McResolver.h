#pragma once

#include <QObject>
#include <QString>

#include <memory>

class McLookups;
class ServerLookup;

// Turns a server's host and port into the address and port to connect to: the game's DNS service
// record of the host first, then the host's own addresses. Each outcome is followed by finished().
class McResolver : public QObject {
    Q_OBJECT

public:
    // Without lookups the system's resolver answers.
    McResolver(QObject* parent, QString domain, int port, std::shared_ptr<McLookups> lookups = nullptr);
    ~McResolver() override;

    void ping();

Q_SIGNALS:
    void succeeded(QString address, int port);
    void failed(QString reason);
    void finished();

private:
    void pingWithDomainSRV(const QString& domain, int port);
    void pingWithDomainA(const QString& host, int port);
    void serviceLookupFinished(int port);
    void emitSucceed(const QString& address, int port);
    void emitFail(const QString& reason);

    QString m_domain;
    int m_port;
    std::shared_ptr<McLookups> m_lookups;
    std::unique_ptr<ServerLookup> m_serviceLookup;
};
