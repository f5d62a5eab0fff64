#pragma once

#include <QString>

#include <functional>
#include <memory>

class QHostInfo;
class QObject;
class ServerLookup;

// What the server status query asks of DNS: the game's service record of a name, then the addresses of
// a host. The system's resolver by default; a test answers in its place.
class McLookups {
public:
    virtual ~McLookups() = default;

    // A new query for the service records of a name, not yet started.
    virtual std::unique_ptr<ServerLookup> serviceLookup();
    // Looks up the addresses of the host, of either IP family, and calls done with them on the context's
    // thread; never once the context is gone.
    virtual void lookUpHost(const QString& host, QObject* context, std::function<void(const QHostInfo&)> done);

    // The system's resolver, shared by every query that is given no lookups of its own.
    static std::shared_ptr<McLookups> system();
};
