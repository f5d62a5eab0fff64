#pragma once

// DNS as a test tells it: service records and host addresses from tables, never a resolver. Every
// question asked is recorded; a host that the table does not hold fails to resolve.

#include "servers/McLookups.h"
#include "servers/ServerLookup.h"

#include <QHash>
#include <QHostAddress>
#include <QHostInfo>
#include <QPointer>
#include <QStringList>
#include <QTimer>

class FakeMcLookups;

class FakeServiceLookup : public ServerLookup {
public:
    explicit FakeServiceLookup(FakeMcLookups* table) : m_table(table) {}
    // Answers from the event loop, as a resolver does.
    void lookUp(const QString& name) override;
    void abort() override {}
    QString errorString() const override { return m_error; }
    QList<Record> records() const override { return m_records; }

private:
    FakeMcLookups* m_table;
    QString m_error;
    QList<Record> m_records;
};

class FakeMcLookups : public McLookups {
public:
    // A query of a name listed here gets its records; every other one this answer: an error text, or
    // records (none when both are empty).
    QHash<QString, QList<ServerLookup::Record>> serviceRecordsByName;
    QString serviceError = QStringLiteral("Non existent domain");
    QList<ServerLookup::Record> serviceRecords;
    // Addresses by host; a host missing here fails to resolve, one mapped to nothing resolves to nothing.
    QHash<QString, QList<QHostAddress>> hosts;
    // Hosts whose lookup never answers.
    QStringList silentHosts;

    QStringList askedServices;
    QStringList askedHosts;

    std::unique_ptr<ServerLookup> serviceLookup() override { return std::make_unique<FakeServiceLookup>(this); }

    void lookUpHost(const QString& host, QObject* context, std::function<void(const QHostInfo&)> done) override
    {
        askedHosts.append(host);
        if (silentHosts.contains(host))
            return;
        QHostInfo info;
        info.setHostName(host);
        if (hosts.contains(host)) {
            info.setAddresses(hosts.value(host));
        } else {
            info.setError(QHostInfo::HostNotFound);
            info.setErrorString(QStringLiteral("Host not found"));
        }
        QTimer::singleShot(0, context, [info, done = std::move(done)] { done(info); });
    }
};

inline void FakeServiceLookup::lookUp(const QString& name)
{
    m_table->askedServices.append(name);
    if (m_table->serviceRecordsByName.contains(name)) {
        m_records = m_table->serviceRecordsByName.value(name);
    } else {
        m_error = m_table->serviceError;
        m_records = m_table->serviceRecords;
    }
    QTimer::singleShot(0, this, &ServerLookup::finished);
}
