#pragma once

#include <QList>
#include <QString>
#include <QThread>
#include <QUrl>

#include <utility>

class QCoreApplication;
class TestHttpServer;

// How many files of how many KiB a download benchmark fetches, and how many runs it times.
struct DownloadSetup {
    int files = 0;
    int kib = 0;
    int runs = 0;
};

// Reads --files, --kib and --runs from the command line, with the given values as defaults.
DownloadSetup parseDownloadSetup(const QCoreApplication& app, const DownloadSetup& defaults, const QString& runsHelp);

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
