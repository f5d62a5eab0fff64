/*
 * Wraps one QDnsLookup fixed to SRV queries: lookUp starts it, its finished signal is passed on,
 * and after that errorString and records read the answer.
 */
#include "servers/DnsServerLookup.h"

DnsServerLookup::DnsServerLookup(QObject* parent) : ServerLookup(parent)
{
    m_lookup.setType(QDnsLookup::SRV);
    connect(&m_lookup, &QDnsLookup::finished, this, &ServerLookup::finished);
}

void DnsServerLookup::lookUp(const QString& name)
{
    m_lookup.setName(name);
    m_lookup.lookup();
}

void DnsServerLookup::abort()
{
    m_lookup.abort();
}

QString DnsServerLookup::errorString() const
{
    // The error code decides, so success gives an empty text.
    return m_lookup.error() == QDnsLookup::NoError ? QString() : m_lookup.errorString();
}

QList<ServerLookup::Record> DnsServerLookup::records() const
{
    QList<Record> records;
    for (const QDnsServiceRecord& record : m_lookup.serviceRecords())
        records.append({record.target(), record.port(), record.priority(), record.weight()});
    return records;
}
