/*
 * Answers DNS questions through Qt: a fresh SRV query object per call, host addresses through
 * QHostInfo, and one shared instance built on first use.
 */
#include "servers/McLookups.h"

#include "servers/DnsServerLookup.h"

#include <QHostInfo>

std::unique_ptr<ServerLookup> McLookups::serviceLookup()
{
    return std::make_unique<DnsServerLookup>();
}

void McLookups::lookUpHost(const QString& host, QObject* context, std::function<void(const QHostInfo&)> done)
{
    QHostInfo::lookupHost(host, context, std::move(done));
}

std::shared_ptr<McLookups> McLookups::system()
{
    static const auto lookups = std::make_shared<McLookups>();
    return lookups;
}
