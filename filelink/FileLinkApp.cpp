/*
 * Connects to a local socket named on the command line, reads one block of link pairs, creates the
 * links and writes back one result per pair. The constructor parses the options and begins the
 * connection; everything after that is driven by socket signals. m_status carries the outcome to
 * main() when it is settled before the event loop runs, and exit() carries it afterwards. After
 * the reply the process stays alive until the peer disconnects.
 */
#include "FileLinkApp.h"

#include "buildconfig/BuildConfig.h"
#include "filesystem/Links.h"
#include "filesystem/StdPath.h"

#include <QCommandLineParser>

namespace {

// Empty, "0" and "false" in any case are false; every other text is true.
bool toBool(const QString& value)
{
    return !(value.isEmpty() || value == QLatin1String("0") || value.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0);
}

}  // namespace

FileLinkApp::FileLinkApp(int& argc, char** argv) : QCoreApplication(argc, argv)
{
    setOrganizationName(BuildConfig.launcherName);
    setOrganizationDomain(BuildConfig.launcherDomain);
    setApplicationName(BuildConfig.launcherName + QStringLiteral("FileLink"));
    setApplicationVersion(BuildConfig.printableVersionString() + QLatin1Char('\n') + BuildConfig.gitCommit);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QCoreApplication::translate("FileLinkApp", "a helper that creates file links for %1").arg(BuildConfig.launcherDisplayName));
    const QCommandLineOption serverOption({QStringLiteral("s"), QStringLiteral("server")},
                                          QStringLiteral("Join the specified server on launch"), QStringLiteral("pipe name"));
    const QCommandLineOption hardOption({QStringLiteral("H"), QStringLiteral("hard")}, QStringLiteral("use hard links instead of symbolic"),
                                        QStringLiteral("true/false"));
    parser.addOption(serverOption);
    parser.addOption(hardOption);
    parser.addHelpOption();
    parser.addVersionOption();
    // process() ends the program itself for --help, --version and unknown options, so the code
    // below sees only a command line that parsed.
    parser.process(arguments());

    const auto server = parser.value(serverOption);
    // Without the option the value is empty, which toBool() reads as false, so symbolic links are
    // the default.
    m_useHardLinks = toBool(parser.value(hardOption));

    qDebug() << "link program launched";
    if (server.isEmpty()) {
        qDebug() << "no server to join";
        m_status = Status::Failed;
        return;
    }
    qDebug() << "joining server" << server;
    joinServer(server);
}

FileLinkApp::~FileLinkApp()
{
    qDebug() << "link program shutting down";
}

void FileLinkApp::joinServer(const QString& server)
{
    // The handlers are connected before connectToServer(), because a local socket can connect or
    // fail inside that call and its signals would otherwise be missed.
    m_reader.reset();
    connect(&m_socket, &QLocalSocket::connected, this, [this] {
        m_connected = true;
        qDebug() << "connected to server";
    });
    connect(&m_socket, &QLocalSocket::readyRead, this, &FileLinkApp::readPathPairs);
    connect(&m_socket, &QLocalSocket::errorOccurred, this, &FileLinkApp::onSocketError);
    connect(&m_socket, &QLocalSocket::disconnected, this, [this] {
        qDebug() << "disconnected from server, should exit";
        // Replaces a Failed that onSocketError() may have set just before, as happens when the
        // peer closes the connection: that error does not exit once connected, and the disconnect
        // then ends the process with 0.
        m_status = Status::Succeeded;
        exit(0);
    });
    m_socket.connectToServer(server, QIODevice::ReadWrite);
}

// Runs on each readyRead, possibly several times for one request, since a block can arrive in
// pieces. m_reader keeps its progress between the calls.
void FileLinkApp::readPathPairs()
{
    // One request per run: later data is not a request.
    if (m_requestRead)
        return;
    m_pathPairs.clear();
    qDebug() << "Reading path pairs from server";
    qDebug() << "bytes available" << m_socket.bytesAvailable();
    // Remembered before reading so that the size is logged only in the call in which it becomes
    // known.
    const bool sizeKnown = m_reader.blockSize().has_value();
    auto block = m_reader.read(m_socket);
    if (!sizeKnown && m_reader.blockSize()) {
        qDebug() << "reading block size";
        qDebug() << "blocksize is" << *m_reader.blockSize();
        qDebug() << "bytes available" << m_socket.bytesAvailable();
    }
    // There are three outcomes: an error rejects the request, an empty optional means the block is
    // still incomplete and the next readyRead continues, and a value is the whole block.
    if (!block) {
        reject(block.error());
        return;
    }
    if (!block->has_value())
        return;

    auto pairs = FS::LinkChannel::decodeRequest(**block);
    if (!pairs) {
        reject(pairs.error());
        return;
    }
    m_requestRead = true;
    m_pathPairs = *pairs;
    qDebug() << "numLinks" << m_pathPairs.size();
    for (const auto& pair : std::as_const(m_pathPairs))
        qDebug() << "link" << pair.src << "to" << pair.dst;
    runLink();
}

void FileLinkApp::reject(const QString& reason)
{
    qCritical() << "Rejected the link request:" << reason;
    // The handlers must go first: abort() can emit disconnected, and that handler would record
    // Succeeded and exit with 0 instead of 1.
    m_socket.disconnect(this);
    m_socket.abort();
    m_status = Status::Failed;
    exit(1);
}

void FileLinkApp::runLink()
{
    qDebug() << "creating links";
    for (const auto& pair : std::as_const(m_pathPairs)) {
        // A failed pair does not stop the others. Results keep the order of the request, and a
        // link that was made has an empty error text.
        const auto error = FS::makeLink(pair, m_useHardLinks, true);
        m_results.append({pair.src, pair.dst, error ? FS::errorText(error) : QString(), error.value()});
    }
    sendResults();
    qDebug() << "done, should exit soon";
}

void FileLinkApp::sendResults()
{
    const auto block = FS::LinkChannel::encodeReply(m_results);
    qDebug() << "About to write block of size:" << block.size() - 4;
    const auto written = m_socket.write(block);
    // Pushes the reply towards the socket now. No exit follows here, since ending the process is
    // left to the disconnected handler.
    const bool flushed = m_socket.flush();
    qDebug() << "block flushed" << written << flushed;
}

void FileLinkApp::onSocketError(QLocalSocket::LocalSocketError error)
{
    m_status = Status::Failed;
    switch (error) {
        case QLocalSocket::ConnectionRefusedError:
            qDebug()
                << "The connection was refused by the peer. Make sure the server is running, and check that the server name is correct.";
            break;
        case QLocalSocket::PeerClosedError:
            qDebug() << "The connection was closed by the peer. ";
            break;
        case QLocalSocket::ServerNotFoundError:
            qDebug() << "The host was not found. Please make sure that the server is running and that the server name is correct.";
            break;
        default:
            qDebug() << "The following error occurred:" << m_socket.errorString();
            break;
    }
    // Never connected: nothing will come, so do not wait. Before the event loop runs this does
    // nothing and the failed status ends the process instead.
    if (!m_connected)
        exit(1);
}
