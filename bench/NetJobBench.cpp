// Many small files from the loopback test server through one download job at the default width, side
// by side with curl fetching the same files with as many parallel transfers.
//   NetJobBench [--files N] [--kib N] [--runs N]

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

#include "BenchSupport.h"
#include "TestHttpServer.h"
#include "TestNetEnvironment.h"
#include "net/NetJob.h"

namespace {

struct Setup {
    int files = 1000;
    int kib = 10;
    int runs = 5;
};

QUrl fileUrl(const TestHttpServer& server, int i)
{
    return server.url(QString("/files/%1.bin").arg(i));
}

void runJob(const TestHttpServer& server, const TestNetEnvironment& environment, const Setup& setup, const QString& folder)
{
    auto job = makeShared<NetJob>("benchmark", environment.network());
    for (int i = 0; i < setup.files; i++)
        job->addNetAction(Net::Request::makeFile(fileUrl(server, i), QString("%1/%2.bin").arg(folder).arg(i)));
    QSignalSpy finished(job.get(), &Task::finished);
    job->start();
    if (!finished.wait(300000) || !job->wasSuccessful())
        qFatal("The download job failed: %s", qPrintable(job->failReason()));
}

void runCurl(const QString& curl, const QString& config, int width)
{
    QProcess process;
    process.start(curl, {"--silent", "--fail", "--parallel", "--parallel-max", QString::number(width), "--config", config});
    if (!process.waitForFinished(300000) || process.exitCode() != 0)
        qFatal("curl failed: %s", process.readAllStandardError().constData());
}

// The same files and targets for curl, as a configuration file.
QString writeCurlConfig(const TestHttpServer& server, const Setup& setup, const QString& configFolder, const QString& folder)
{
    QFile config(configFolder + "/urls.cfg");
    if (!config.open(QIODevice::WriteOnly))
        qFatal("Cannot write the curl configuration");
    for (int i = 0; i < setup.files; i++)
        config.write(QString("url = \"%1\"\noutput = \"%2/%3.bin\"\n").arg(fileUrl(server, i).toString(), folder).arg(i).toUtf8());
    return config.fileName();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"files", "Number of files.", "N", "1000"});
    parser.addOption({"kib", "Size of each file in KiB.", "N", "10"});
    parser.addOption({"runs", "Best of N runs.", "N", "5"});
    parser.process(app);
    const Setup setup{parser.value("files").toInt(), parser.value("kib").toInt(), parser.value("runs").toInt()};

    // Per-request debug lines would measure the console instead.
    QLoggingCategory::setFilterRules("launcher.*.debug=false");

    // The server answers from its own thread, so that neither client competes with it for one.
    QThread serverThread;
    auto* server = new TestHttpServer();
    const QByteArray body(setup.kib * 1024, 'q');
    for (int i = 0; i < setup.files; i++)
        server->serve(QString("/files/%1.bin").arg(i), TestHttpServer::Reply::ok(body));
    server->moveToThread(&serverThread);
    serverThread.start();
    bool listening = false;
    QMetaObject::invokeMethod(
        server, [&] { listening = server->start(); }, Qt::BlockingQueuedConnection);
    if (!listening)
        qFatal("The test server could not listen on 127.0.0.1");

    TestNetEnvironment environment;
    const int width = environment.concurrentDownloads;

    std::unique_ptr<QTemporaryDir> folder;
    auto freshFolder = [&] { folder = std::make_unique<QTemporaryDir>(); };
    const double ours = BenchSupport::bestOf(
        setup.runs, [&] { runJob(*server, environment, setup, folder->path()); }, freshFolder);

    double reference = 0;
    const QString curl = QStandardPaths::findExecutable("curl");
    if (!curl.isEmpty()) {
        QTemporaryDir configFolder;
        QString config;
        reference = BenchSupport::bestOf(
            setup.runs, [&] { runCurl(curl, config, width); },
            [&] {
                freshFolder();
                config = writeCurlConfig(*server, setup, configFolder.path(), folder->path());
            });
    }

    BenchSupport::header("curl");
    BenchSupport::row(QString("%1 files of %2 KiB, %3 in parallel").arg(setup.files).arg(setup.kib).arg(width), ours, reference);

    folder.reset();
    QMetaObject::invokeMethod(
        server, [server] { delete server; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    return 0;
}
