#pragma once

#include <QList>
#include <QObject>
#include <QString>

// One DNS query for the service records of a name, as the server lookup of a launch and the status query
// of a server list ask it. The real one asks the system's resolver (DnsServerLookup); a test gives its own
// answers.
class ServerLookup : public QObject {
    Q_OBJECT

public:
    struct Record {
        QString target;
        quint16 port = 0;
        quint16 priority = 0;
        quint16 weight = 0;
    };

    using QObject::QObject;

    // Starts the query; finished follows, also on an error.
    virtual void lookUp(const QString& name) = 0;
    virtual void abort() = 0;

    // After finished: empty when the query succeeded.
    virtual QString errorString() const = 0;
    // After finished: in the order the resolver gives them.
    virtual QList<Record> records() const = 0;

Q_SIGNALS:
    void finished();
};
