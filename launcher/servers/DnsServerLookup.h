#pragma once

#include "servers/ServerLookup.h"

#include <QDnsLookup>

// The service records of a name from the system's resolver.
class DnsServerLookup : public ServerLookup {
    Q_OBJECT

public:
    explicit DnsServerLookup(QObject* parent = nullptr);

    void lookUp(const QString& name) override;
    void abort() override;
    QString errorString() const override;
    QList<Record> records() const override;

private:
    QDnsLookup m_lookup;
};
