// Many small files from the loopback test server through one download job at the default width, side
// by side with a bare QNetworkAccessManager doing the same (the floor for any job on it) and with curl
// fetching the same files with as many parallel transfers. The three run by turns (A B C A B C ...) and
// the medians count.
//   NetJobBench [--files N] [--kib N] [--runs N]

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <functional>

#include "BenchSupport.h"
#include "LoopbackServer.h"
#include "TestHttpServer.h"
#include "TestNetEnvironment.h"
#include "net/NetJob.h"

namespace {

using Setup = DownloadSetup;

QUrl fileUrl(const TestHttpServer& server, int i)
{
    return server.url(QString("/files/%1.bin").arg(i));
}

// Objects released during a run are deleted later: that belongs to the run, not to the next contender's.
void deleteWhatTheRunLeft()
{
    // Deleting the job posts the deletion of its requests.
    for (int pass = 0; pass < 2; pass++)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void runJob(const TestHttpServer& server, const TestNetEnvironment& environment, const Setup& setup, const QString& folder)
{
    auto job = makeShared<NetJob>("benchmark", environment.network());
    for (int i = 0; i < setup.files; i++)
        job->addNetAction(Net::Request::makeFile(fileUrl(server, i), QString("%1/%2.bin").arg(folder).arg(i)));
    BenchSupport::runTask(*job);
    job.reset();
    deleteWhatTheRunLeft();
}

// The same GETs at the same width, each body written to its file when its reply ends, and nothing more.
void runBare(QNetworkAccessManager& network, const TestHttpServer& server, const Setup& setup, int width, const QString& folder)
{
    QEventLoop loop;
    int next = 0;
    int running = 0;
    std::function<void()> startNext = [&] {
        const int i = next++;
        running++;
        auto* reply = network.get(QNetworkRequest(fileUrl(server, i)));
        QObject::connect(reply, &QNetworkReply::finished, &loop, [&, reply, i] {
            QFile file(QString("%1/%2.bin").arg(folder).arg(i));
            if (reply->error() != QNetworkReply::NoError || !file.open(QIODevice::WriteOnly) || file.write(reply->readAll()) < 0)
                qFatal("The bare download of %d failed", i);
            reply->deleteLater();
            running--;
            if (next < setup.files)
                startNext();
            else if (running == 0)
                loop.quit();
        });
    };
    for (int i = 0; i < width && next < setup.files; i++)
        startNext();
    if (running > 0)
        loop.exec();
    deleteWhatTheRunLeft();
}

// The same files and targets for curl.
QList<std::pair<QUrl, QString>> curlTransfers(const TestHttpServer& server, const Setup& setup, const QString& folder)
{
    QList<std::pair<QUrl, QString>> transfers;
    for (int i = 0; i < setup.files; i++)
        transfers.append({fileUrl(server, i), QString("%1/%2.bin").arg(folder).arg(i)});
    return transfers;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const Setup setup = parseDownloadSetup(app, {1000, 10, 9}, "Runs of each, by turns; the median counts.");

    // Per-request debug lines would measure the console instead.
    QLoggingCategory::setFilterRules("launcher.*.debug=false");

    LoopbackServer loopback;
    TestHttpServer* server = &loopback.server();
    const QByteArray body(setup.kib * 1024, 'q');
    for (int i = 0; i < setup.files; i++)
        server->serve(QString("/files/%1.bin").arg(i), TestHttpServer::Reply::ok(body));

    TestNetEnvironment environment;
    const int width = environment.concurrentDownloads;
    QNetworkAccessManager bareNetwork;

    // Every run writes into an emptied folder.
    QTemporaryDir scratch;
    const QString folder = scratch.filePath("files");
    auto emptyFolder = [&] {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
    };
    QList<std::function<void()>> contenders{
        [&] { runJob(*server, environment, setup, folder); },
        [&] { runBare(bareNetwork, *server, setup, width, folder); },
    };
    const QString curl = Curl::program();
    const QString config = curl.isEmpty() ? QString() : Curl::writeConfig(scratch.path(), curlTransfers(*server, setup, folder));
    if (!curl.isEmpty())
        contenders.append([&] { Curl::run(curl, config, width); });
    const auto times = BenchSupport::timesByTurns(setup.runs, contenders, emptyFolder);
    const double ours = BenchSupport::median(times[0]);
    const double bare = BenchSupport::median(times[1]);
    const double reference = curl.isEmpty() ? 0 : BenchSupport::median(times[2]);

    const QString files = QString("%1 files of %2 KiB, %3 in parallel").arg(setup.files).arg(setup.kib).arg(width);
    BenchSupport::out() << QString("medians of %1 runs by turns\n").arg(setup.runs);
    BenchSupport::header("QNAM");
    BenchSupport::row(files, ours, bare);
    BenchSupport::header("curl");
    BenchSupport::row(files, ours, reference);
    BenchSupport::row("bare QNAM against curl", bare, reference);
    return 0;
}
