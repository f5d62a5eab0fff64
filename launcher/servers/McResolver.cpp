/*
 * Resolves in two asynchronous steps, starting at ping. pingWithDomainSRV asks for the service
 * record, and serviceLookupFinished picks what to resolve next: the record's target and port, or
 * the original domain and port when the lookup failed or found nothing. Address literals and
 * localhost skip that first step. Both ways lead to pingWithDomainA, whose callback emits the
 * outcome, so a missing service record is not a failure in itself.
 */
#include "servers/McResolver.h"

#include "servers/McLookups.h"
#include "servers/ServerLookup.h"

#include <QDebug>
#include <QHostAddress>
#include <QHostInfo>

namespace {

// An address literal or "localhost" has no service record worth asking a name server for, and the
// machine's resolver is not on the machine: the query would leave it for nothing.
bool needsNoServiceRecord(const QString& host)
{
    return !QHostAddress(host).isNull() || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
}

}  // namespace

McResolver::McResolver(QObject* parent, QString domain, int port, std::shared_ptr<McLookups> lookups)
    : QObject(parent), m_domain(std::move(domain)), m_port(port), m_lookups(lookups ? std::move(lookups) : McLookups::system())
{
}

// Defined here, where ServerLookup is a complete type, as the unique_ptr member needs for its
// deletion.
McResolver::~McResolver() = default;

void McResolver::ping()
{
    pingWithDomainSRV(m_domain, m_port);
}

void McResolver::pingWithDomainSRV(const QString& domain, int port)
{
    if (needsNoServiceRecord(domain)) {
        qDebug().noquote() << QStringLiteral("Warning: SRV record lookup failed (%1), trying A record lookup")
                                  .arg(QStringLiteral("not looked up for an IP address or localhost"));
        pingWithDomainA(domain, port);
        return;
    }
    m_serviceLookup = m_lookups->serviceLookup();
    connect(m_serviceLookup.get(), &ServerLookup::finished, this, [this, port] { serviceLookupFinished(port); });
    m_serviceLookup->lookUp(QStringLiteral("_minecraft._tcp.%1").arg(domain));
}

void McResolver::serviceLookupFinished(int port)
{
    // Deleted once this handler, called from the lookup, has returned.
    ServerLookup* lookup = m_serviceLookup.release();
    lookup->deleteLater();
    if (const QString error = lookup->errorString(); !error.isEmpty()) {
        qDebug().noquote() << QStringLiteral("Warning: SRV record lookup failed (%1), trying A record lookup").arg(error);
        pingWithDomainA(m_domain, port);
        return;
    }
    const QList<ServerLookup::Record> records = lookup->records();
    if (records.isEmpty()) {
        qDebug() << "Warning: no SRV entries found for domain, trying A record lookup";
        pingWithDomainA(m_domain, port);
        return;
    }
    // The lookup's own order decides; priority and weight are not compared. The record's port
    // replaces the given one: a target on 25570 is used with 25570 even if 25565 was asked for.
    const ServerLookup::Record& first = records.first();
    pingWithDomainA(first.target, first.port);
}

void McResolver::pingWithDomainA(const QString& host, int port)
{
    // With this object as the context no callback comes after its deletion, so the captured
    // pointer holds.
    m_lookups->lookUpHost(host, this, [this, port](const QHostInfo& info) {
        if (info.error() != QHostInfo::NoError) {
            emitFail(QStringLiteral("A record lookup failed"));
            return;
        }
        const QList<QHostAddress> addresses = info.addresses();
        if (addresses.isEmpty()) {
            emitFail(QStringLiteral("No A entries found for domain"));
            return;
        }
        // Only the first address is passed on, in the order the lookup gave them.
        emitSucceed(addresses.first().toString(), port);
    });
}

void McResolver::emitSucceed(const QString& address, int port)
{
    emit succeeded(address, port);
    emit finished();
}

void McResolver::emitFail(const QString& reason)
{
    qDebug() << "DNS resolver error:" << reason;
    emit failed(reason);
    emit finished();
}
