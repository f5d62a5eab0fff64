// 1,000 files of 10 KB from the loopback test server, once through one NetJob at the default width and
// once through curl with the same number of parallel transfers, side by side.

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>

#include "TestHttpServer.h"
#include "TestNetEnvironment.h"
#include "net/NetJob.h"

namespace {

constexpr int fileCount = 1000;
constexpr int fileSize = 10 * 1024;
constexpr int rounds = 11;

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

}  // namespace

class NetJobBench : public QObject {
    Q_OBJECT

    QThread m_serverThread;
    TestHttpServer* m_server = nullptr;
    TestNetEnvironment m_environment;

    QUrl fileUrl(int i) const { return m_server->url(QString("/files/%1.bin").arg(i)); }

    double runJob(const QString& folder)
    {
        auto job = makeShared<NetJob>("benchmark", m_environment.network());
        for (int i = 0; i < fileCount; i++)
            job->addNetAction(Net::Request::makeFile(fileUrl(i), QString("%1/%2.bin").arg(folder).arg(i)));
        QElapsedTimer timer;
        QSignalSpy finished(job.get(), &Task::finished);
        timer.start();
        job->start();
        if (!finished.wait(120000) || !job->wasSuccessful())
            qFatal("The download job failed: %s", qPrintable(job->failReason()));
        return double(timer.elapsed());
    }

    double runCurl(const QString& curl, const QString& folder, int width)
    {
        QTemporaryDir configDir;
        QFile config(configDir.filePath("urls.cfg"));
        if (!config.open(QIODevice::WriteOnly))
            qFatal("Cannot write the curl configuration");
        for (int i = 0; i < fileCount; i++)
            config.write(QString("url = \"%1\"\noutput = \"%2/%3.bin\"\n").arg(fileUrl(i).toString(), folder).arg(i).toUtf8());
        config.close();
        QProcess process;
        QElapsedTimer timer;
        timer.start();
        process.start(curl, {"--silent", "--fail", "--parallel", "--parallel-max", QString::number(width), "--config", config.fileName()});
        if (!process.waitForFinished(120000) || process.exitCode() != 0)
            qFatal("curl failed: %s", process.readAllStandardError().constData());
        return double(timer.elapsed());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Per-request debug lines would measure the test framework's message output instead.
        QLoggingCategory::setFilterRules("launcher.*.debug=false");
        m_server = new TestHttpServer();
        const QByteArray body(fileSize, 'q');
        for (int i = 0; i < fileCount; i++)
            m_server->serve(QString("/files/%1.bin").arg(i), TestHttpServer::Reply::ok(body));
        // The server answers from its own thread, so that neither client competes with it for one.
        m_server->moveToThread(&m_serverThread);
        m_serverThread.start();
        QMetaObject::invokeMethod(
            m_server, [this] { m_server->start(); }, Qt::BlockingQueuedConnection);
        QVERIFY(m_server && m_server->port() != 0);
    }

    void cleanupTestCase()
    {
        QMetaObject::invokeMethod(
            m_server, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
        m_server = nullptr;
        m_serverThread.quit();
        m_serverThread.wait();
    }

    void smallFilesSideBySide()
    {
        const int width = m_environment.concurrentDownloads;
        const QString curl = QStandardPaths::findExecutable("curl");
        QList<double> job;
        QList<double> reference;
        for (int round = 0; round < rounds; round++) {
            QTemporaryDir jobFolder;
            job.append(runJob(jobFolder.path()));
            if (!curl.isEmpty()) {
                QTemporaryDir curlFolder;
                reference.append(runCurl(curl, curlFolder.path(), width));
            }
        }
        qInfo().noquote() << QString("NetJob, %1 files of %2 KB, width %3: median %4 ms, best %5 ms over %6 rounds")
                                 .arg(fileCount)
                                 .arg(fileSize / 1024)
                                 .arg(width)
                                 .arg(median(job))
                                 .arg(*std::min_element(job.cbegin(), job.cend()))
                                 .arg(rounds);
        if (curl.isEmpty()) {
            QSKIP("curl is not installed: no reference figure");
        }
        qInfo().noquote() << QString("curl --parallel --parallel-max %1: median %2 ms, best %3 ms")
                                 .arg(width)
                                 .arg(median(reference))
                                 .arg(*std::min_element(reference.cbegin(), reference.cend()));
        qInfo().noquote() << QString("ratio NetJob / curl: %1 (medians), %2 (best rounds)")
                                 .arg(median(job) / median(reference), 0, 'f', 2)
                                 .arg(*std::min_element(job.cbegin(), job.cend()) / *std::min_element(reference.cbegin(), reference.cend()),
                                      0, 'f', 2);
    }
};

QTEST_GUILESS_MAIN(NetJobBench)
#include "NetJobBench.moc"
