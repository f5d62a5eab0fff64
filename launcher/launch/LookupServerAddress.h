#pragma once

#include "launch/LaunchStep.h"
#include "launch/MinecraftTarget.h"

#include <memory>

class ServerLookup;

// Before the game joins a server given without a port: the game's DNS service record of the host, when
// there is one, replaces the target's host and port. The launch never fails here; without a record the
// target keeps its host with port 25565. An IP address or "localhost" is taken as it is, without a query.
class LookupServerAddress : public LaunchStep {
    Q_OBJECT

public:
    // Without a lookup of its own the step asks the system's resolver.
    explicit LookupServerAddress(LaunchTask* parent, std::unique_ptr<ServerLookup> lookup = nullptr);

    void setLookupAddress(const QString& host);
    // The target rewritten once the lookup has ended.
    void setOutputAddressPtr(MinecraftTarget::Ptr target);

    bool canAbort() const override { return true; }

public Q_SLOTS:
    bool abort() override;

protected:
    void executeTask() override;

private Q_SLOTS:
    void on_dnsLookupFinished();

private:
    void resolve(const QString& host, quint16 port);

    ServerLookup* m_lookup;
    QString m_lookupAddress;
    QString m_queryName;
    MinecraftTarget::Ptr m_output;
};
