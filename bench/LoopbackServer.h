#pragma once

#include <QList>
#include <QString>
#include <QThread>
#include <QUrl>

#include <utility>

class TestHttpServer;

// The loopback test server on a thread of its own, so that neither client of a benchmark competes with it
// for one. Fails the benchmark when it cannot listen. Routes may be added from any thread.
class LoopbackServer {
public:
    LoopbackServer();
    ~LoopbackServer();

    TestHttpServer& server() { return *m_server; }
    const TestHttpServer& server() const { return *m_server; }

private:
    QThread m_thread;
    TestHttpServer* m_server;
};

namespace Curl {

// The curl program, or empty when it is not installed.
QString program();
// Writes a configuration of one "url" and "output" pair per transfer; its path.
QString writeConfig(const QString& configFolder, const QList<std::pair<QUrl, QString>>& transfers);
// Runs curl over the configuration with that many transfers at once; fails the benchmark when curl fails.
void run(const QString& curl, const QString& config, int width, const QStringList& extraArguments = {});

}  // namespace Curl
