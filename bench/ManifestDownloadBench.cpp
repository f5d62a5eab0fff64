// Installing a manifest runtime of many small files from the loopback test server, side by side with curl
// fetching the same files with as many parallel transfers as the download job runs.
//   ManifestDownloadBench [--files N] [--kib N] [--runs N]

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <memory>

#include "BenchSupport.h"
#include "LoopbackServer.h"
#include "TestHttpServer.h"
#include "TestNetEnvironment.h"
#include "java/ManifestDownloadTask.h"

namespace {

using Setup = DownloadSetup;

// Spreads the files over 25 folders by remainder: file 27 becomes lib/part2/file27.bin. The full
// index stays in the name, so no two files share a path.
QString keyOf(int i)
{
    return QString("lib/part%1/file%2.bin").arg(i % 25).arg(i);
}

QUrl fileUrl(const TestHttpServer& server, int i)
{
    return server.url(QString("/files/%1.bin").arg(i));
}

// One hash serves for every entry because all the files have the same body; a body that differed
// by file would need its own hash here.
QByteArray manifestFor(const TestHttpServer& server, const Setup& setup, const QByteArray& body)
{
    const QString sha1 = QString::fromLatin1(QCryptographicHash::hash(body, QCryptographicHash::Sha1).toHex());
    QJsonObject files;
    for (int i = 0; i < setup.files; i++) {
        QJsonObject raw{{"url", fileUrl(server, i).toString()}, {"sha1", sha1}};
        // Every tenth file is marked executable, from index 0 on: 50 of the default 500.
        files.insert(keyOf(i), QJsonObject{{"type", "file"}, {"executable", i % 10 == 0}, {"downloads", QJsonObject{{"raw", raw}}}});
    }
    // The 25 must match the remainder in keyOf(), so that each folder a file lies in is listed as
    // well. With fewer than 25 files some of the listed folders stay empty.
    for (int part = 0; part < 25; part++)
        files.insert(QString("lib/part%1").arg(part), QJsonObject{{"type", "directory"}});
    return QJsonDocument(QJsonObject{{"files", files}}).toJson(QJsonDocument::Compact);
}

// Uses the same addresses and relative paths as the manifest, so that both sides fetch the same
// files into the same tree.
QList<std::pair<QUrl, QString>> curlTransfers(const TestHttpServer& server, const Setup& setup, const QString& folder)
{
    QList<std::pair<QUrl, QString>> transfers;
    for (int i = 0; i < setup.files; i++)
        transfers.append({fileUrl(server, i), folder + "/" + keyOf(i)});
    return transfers;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // By default 500 files of 4 KiB, about 2 MB a run, so the cost of each request weighs more
    // than the bytes.
    const Setup setup = parseDownloadSetup(app, {500, 4, 5}, "Best of N runs.");

    QLoggingCategory::setFilterRules("*.debug=false\ndefault.warning=false");

    LoopbackServer loopback;
    TestHttpServer* server = &loopback.server();
    const QByteArray body = BenchSupport::sampleData(setup.kib * 1024, 7);
    const QByteArray manifest = manifestFor(*server, setup, body);
    // Taken over the exact bytes served below, so the manifest must not be built or formatted
    // again after this.
    const QString manifestSha1 = QString::fromLatin1(QCryptographicHash::hash(manifest, QCryptographicHash::Sha1).toHex());
    for (int i = 0; i < setup.files; i++)
        server->serve(QString("/files/%1.bin").arg(i), TestHttpServer::Reply::ok(body));
    server->serve("/manifest.json", TestHttpServer::Reply::ok(manifest));

    TestNetEnvironment environment;
    const int width = environment.concurrentDownloads;
    // Both are filled in by the last lambda below and captured by reference, so the timed ones see
    // the folder and configuration of the moment.
    std::unique_ptr<QTemporaryDir> folder;
    QTemporaryDir configFolder;
    QString config;
    const QString curl = Curl::program();
    if (curl.isEmpty())
        BenchSupport::fail("curl is not installed");

    // The last lambda has to run before either side, as the folder is null until then. Assigning a
    // new folder deletes the previous one with its files, so nothing already downloaded is found
    // again, and the configuration must be rewritten because its output paths name the folder.
    // Only curl needs to be told to create the folders of its outputs.
    const auto [ours, reference] = BenchSupport::bestOfSideBySide(
        setup.runs,
        [&] {
            auto task =
                makeShared<Java::ManifestDownloadTask>(server->url("/manifest.json"), folder->filePath("runtime"), "sha1", manifestSha1);
            BenchSupport::runTask(*task);
        },
        [&] { Curl::run(curl, config, width, {"--create-dirs"}); },
        [&] {
            folder = std::make_unique<QTemporaryDir>();
            config = Curl::writeConfig(configFolder.path(), curlTransfers(*server, setup, folder->filePath("runtime")));
        });

    BenchSupport::header("curl");
    BenchSupport::row(QString("manifest runtime, %1 files of %2 KiB").arg(setup.files).arg(setup.kib), ours, reference);

    folder.reset();
    return 0;
}
