#pragma once

#include "launch/LaunchStep.h"

#include <QHostInfo>
#include <QMap>

// The addresses the service hosts resolve to, so a log shows whether they could be reached by name.
class PrintServers : public LaunchStep {
    Q_OBJECT

public:
    // The host names are distinct.
    PrintServers(LaunchTask* parent, const QStringList& servers) : LaunchStep(parent), m_servers(servers) {}

    bool canAbort() const override { return true; }

public Q_SLOTS:
    void resolveServer(const QHostInfo& hostInfo);

protected:
    void executeTask() override;

private:
    QMap<QString, QString> m_answers;
    QStringList m_servers;
};
