/*
 * Gives the download benchmarks their sizes from the command line, a test HTTP server that answers
 * from a second thread, and a curl process to time against. The server object is started and
 * deleted through blocking calls queued to its thread, so the constructor knows whether it listens
 * before it returns. For curl, writeConfig() turns the transfers into a file, whose path the
 * caller passes on to run().
 */
#include "LoopbackServer.h"

#include "BenchSupport.h"
#include "TestHttpServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

DownloadSetup parseDownloadSetup(const QCoreApplication& app, const DownloadSetup& defaults, const QString& runsHelp)
{
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"files", "Number of files.", "N", QString::number(defaults.files)});
    parser.addOption({"kib", "Size of each file in KiB.", "N", QString::number(defaults.kib)});
    parser.addOption({"runs", runsHelp, "N", QString::number(defaults.runs)});
    parser.process(app);
    return {parser.value("files").toInt(), parser.value("kib").toInt(), parser.value("runs").toInt()};
}

LoopbackServer::LoopbackServer() : m_server(new TestHttpServer())
{
    m_server->moveToThread(&m_thread);
    m_thread.start();
    bool listening = false;
    // Blocks because the lambda writes to a local of this constructor; the thread must already
    // run, or nothing would take the call.
    QMetaObject::invokeMethod(
        m_server, [&] { listening = m_server->start(); }, Qt::BlockingQueuedConnection);
    if (!listening)
        BenchSupport::fail("The test server could not listen on 127.0.0.1");
}

LoopbackServer::~LoopbackServer()
{
    // A QObject has to be deleted on the thread it lives in, and while that thread still handles
    // events: after quit() this blocking call would never return.
    QMetaObject::invokeMethod(
        m_server, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

namespace Curl {

QString program()
{
    return QStandardPaths::findExecutable("curl");
}

QString writeConfig(const QString& configFolder, const QList<std::pair<QUrl, QString>>& transfers)
{
    QFile config(configFolder + "/urls.cfg");
    if (!config.open(QIODevice::WriteOnly))
        BenchSupport::fail("Cannot write the curl configuration");
    for (const auto& [url, output] : transfers)
        config.write(QString("url = \"%1\"\noutput = \"%2\"\n").arg(url.toString(), output).toUtf8());
    return config.fileName();
}

void run(const QString& curl, const QString& config, int width, const QStringList& extraArguments)
{
    QProcess process;
    process.start(curl, QStringList{"--silent", "--fail", "--parallel", "--parallel-max", QString::number(width)} + extraArguments +
                            QStringList{"--config", config});
    if (!process.waitForFinished(300000) || process.exitCode() != 0)
        BenchSupport::fail("curl failed: " + QString::fromLocal8Bit(process.readAllStandardError()));
}

}  // namespace Curl
