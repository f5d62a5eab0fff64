#pragma once

#include "filesystem/LinkChannel.h"
#include "filesystem/LinkTypes.h"

#include <QCoreApplication>
#include <QList>
#include <QLocalSocket>

// The link helper: joins the launcher's local server, reads one request of link pairs, makes the
// links and answers with one result per pair, then waits for the launcher to close the connection.
class FileLinkApp : public QCoreApplication {
    // Declares no signals or slots of its own.
public:
    enum class Status { Starting, Failed, Succeeded };

    FileLinkApp(int& argc, char** argv);
    ~FileLinkApp() override;

    Status status() const { return m_status; }

private:
    void joinServer(const QString& server);
    void readPathPairs();
    void runLink();
    void sendResults();
    void onSocketError(QLocalSocket::LocalSocketError error);
    void reject(const QString& reason);

    Status m_status = Status::Starting;
    bool m_useHardLinks = false;
    bool m_connected = false;
    bool m_requestRead = false;
    QLocalSocket m_socket;
    FS::LinkChannel::BlockReader m_reader;
    QList<FS::LinkPair> m_pathPairs;
    QList<FS::LinkResult> m_results;
};
