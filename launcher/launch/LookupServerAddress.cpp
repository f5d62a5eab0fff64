/*
 * Finds the host and port to join for a server name through a DNS service lookup and writes them
 * to a shared target. The host and the target have to be set before the step runs. A failed or
 * empty lookup does not fail the step: it falls back to the given host with the default port. Each
 * such outcome ends in resolve, while an abort leaves the target as it was.
 */
#include "launch/LookupServerAddress.h"

#include "servers/DnsServerLookup.h"

#include <QHostAddress>

#include <algorithm>

namespace {

constexpr quint16 defaultPort = 25565;

// Names that no resolver could say more of.
bool isResolvedAlready(const QString& host)
{
    return !QHostAddress(host).isNull() || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
}

}  // namespace

// The step takes the lookup over from the unique_ptr and becomes its QObject parent, which frees
// it if resolve never does.
LookupServerAddress::LookupServerAddress(LaunchTask* parent, std::unique_ptr<ServerLookup> lookup)
    : LaunchStep(parent), m_lookup(lookup ? lookup.release() : new DnsServerLookup())
{
    m_lookup->setParent(this);
    connect(m_lookup, &ServerLookup::finished, this, &LookupServerAddress::on_dnsLookupFinished);
}

void LookupServerAddress::setLookupAddress(const QString& host)
{
    m_lookupAddress = host;
    m_queryName = QStringLiteral("_minecraft._tcp.%1").arg(host);
}

void LookupServerAddress::setOutputAddressPtr(MinecraftTarget::Ptr target)
{
    m_output = std::move(target);
}

void LookupServerAddress::executeTask()
{
    if (isResolvedAlready(m_lookupAddress)) {
        resolve(m_lookupAddress, defaultPort);
        return;
    }
    m_lookup->lookUp(m_queryName);
}

bool LookupServerAddress::abort()
{
    // Ended first, so that the lookup's own end, which an abort may report at once, is ignored.
    emitAborted();
    if (m_lookup)
        m_lookup->abort();
    return true;
}

void LookupServerAddress::on_dnsLookupFinished()
{
    // An aborted step is no longer running, so a late result neither writes the target nor ends
    // the step twice.
    if (!isRunning())
        return;
    if (const QString error = m_lookup->errorString(); !error.isEmpty()) {
        emit logLine(tr("Failed to resolve server address (this is NOT an error!) %1: %2\n").arg(m_queryName, error),
                     MessageLevel::Launcher);
        resolve(m_lookupAddress, defaultPort);
        return;
    }
    const QList<ServerLookup::Record> records = m_lookup->records();
    if (records.isEmpty()) {
        emit logLine(tr("Failed to resolve server address %1: the DNS lookup succeeded, but no records were returned.\n").arg(m_queryName),
                     MessageLevel::Warning);
        resolve(m_lookupAddress, defaultPort);
        return;
    }
    // The resolver orders the records; of the lowest priority it gives the first.
    const auto record =
        std::min_element(records.cbegin(), records.cend(),
                         [](const ServerLookup::Record& a, const ServerLookup::Record& b) { return a.priority < b.priority; });
    // With priorities 10, 5 and 5, the second record is taken, as min_element returns the first of
    // equals.
    emit logLine(tr("Resolved server address %1 to %2 with port %3\n").arg(m_queryName, record->target).arg(record->port),
                 MessageLevel::Launcher);
    resolve(record->target, record->port);
}

// The lookup may still be emitting the signal that led here, so it is deleted later, and the null
// pointer keeps abort from using it. The target is filled before emitSucceeded, so that it is
// ready once the step counts as done.
void LookupServerAddress::resolve(const QString& host, quint16 port)
{
    m_output->address = host;
    m_output->port = port;
    m_lookup->deleteLater();
    m_lookup = nullptr;
    emitSucceeded();
}
