/*
 * Makes symbolic or hard links for lists of path pairs, in this process or through an elevated
 * helper. A run clears the old results and expands the pairs into m_links, walking folders when
 * recursive; makeLinks then creates the links in order and stops at the first failure. The
 * privileged way listens on a local server, starts the helper from a worker thread, sends it
 * m_links once it connects and collects its reply. The end of the helper triggers
 * finishedPrivileged, which runPrivilegedAndWait awaits in an event loop.
 */
#include "filesystem/Links.h"

#include "buildconfig/BuildConfig.h"
#include "filesystem/Paths.h"
#include "filesystem/StdPath.h"
#include "filesystem/platform/ElevatedRun.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QEventLoop>
#include <QLocalSocket>

#include <algorithm>

namespace fs = std::filesystem;

namespace FS {

QDebug operator<<(QDebug debug, const LinkPair& pair)
{
    // Restores the stream's spacing on return, so nospace does not leak into the caller's output.
    QDebugStateSaver saver(debug);
    debug.nospace() << "LinkPair{ src: " << pair.src << " , dst: " << pair.dst << " }";
    return debug;
}

// Tries with the current rights first and hands the remainder to the elevated helper. made
// receives the number of links from both attempts, also when the result is false.
bool remakeLinks(const QList<LinkPair>& links, qsizetype& made)
{
    create_link first(links);
    // Without recursion or a filter, one pair gives exactly one link, in list order. The count of
    // links made is therefore also the index of the first pair still to do: with 5 pairs and 3
    // made, the second attempt gets the pairs at 3 and 4.
    first.setRecursive(false);
    first.setKeepTargetText(true);
    bool linked = first();
    made = first.linkedCount();
    if (!linked) {
        qDebug() << "EXPECTED: Link failure, Windows requires permissions for symlinks";
        qDebug() << "attempting to run symlinking with privilege";
        // Only what the first attempt left undone: the links it made already exist.
        create_link rest(links.mid(made));
        rest.setRecursive(false);
        rest.setKeepTargetText(true);
        linked = rest.runPrivilegedAndWait();
        made += rest.linkedCount();
    }
    // The second count comes from the helper's reply, which could list more entries than were
    // sent; the cap keeps made within the list.
    made = std::min(made, links.size());
    return linked;
}

// An existing file has at least one hard link, so 0 can only mean that the count failed.
quint64 hardLinkCount(const QString& path)
{
    std::error_code error;
    const auto count = fs::hard_link_count(toStdPath(path), error);
    if (error) {
        qWarning() << "Failed to count hard links for" << path << ":" << errorText(error);
        return 0;
    }
    return count;
}

namespace {

// The link alone, its folder made already.
std::error_code linkOne(const LinkPair& link, bool useHardLinks, bool verbose)
{
    const auto src = toStdPath(link.src);
    const auto dst = toStdPath(link.dst);
    std::error_code error;
    if (useHardLinks) {
        if (verbose)
            qDebug() << "making hard link:" << link.src << "to" << link.dst;
        fs::create_hard_link(src, dst, error);
    } else {
        // This system makes a link to a folder as it makes one to a file.
        if (verbose)
            qDebug() << (QFileInfo(link.src).isDir() ? "making directory_symlink:" : "making symlink:") << link.src << "to" << link.dst;
        // The source text is stored in the link as given and need not exist, whereas a hard link
        // needs an existing source on the same volume.
        fs::create_symlink(src, dst, error);
    }
    if (error) {
        qWarning() << "Failed to link files:" << errorText(error);
        qDebug() << "Source file:" << link.src;
        qDebug() << "Destination file:" << link.dst;
        qDebug() << "Error category:" << error.category().name();
        qDebug() << "Error code:" << error.value();
    }
    return error;
}

}  // namespace

// Makes the parent folder and then the link. A folder that could not be made shows up as the
// link's own error, which is returned; a zero code means success.
std::error_code makeLink(const LinkPair& link, bool useHardLinks, bool verbose)
{
    ensureFilePathExists(link.dst);
    return linkOne(link, useHardLinks, verbose);
}

ExternalLinkFileProcess::ExternalLinkFileProcess(const QString& server, bool useHardLinks, QObject* parent)
    : QThread(parent), m_useHardLinks(useHardLinks), m_server(server)
{
}

// Runs on the worker thread and blocks there until the helper ends, so the thread of the
// create_link stays free to serve the socket.
void ExternalLinkFileProcess::run()
{
    const auto program = PathCombine(QCoreApplication::applicationDirPath(),
                                     Platform::executableName(BuildConfig.launcherBinaryName + QStringLiteral("_filelink")));
    const QStringList arguments = {QStringLiteral("-s"), m_server, QStringLiteral("-H"),
                                   m_useHardLinks ? QStringLiteral("true") : QStringLiteral("false")};
    qDebug() << "Running:" << program << arguments.join(QLatin1Char(' '));
    if (!Platform::runElevatedAndWait(program, arguments))
        qWarning() << "Could not start" << program;
    qDebug() << "Process exited";
    // Emitted after a failed start too, so whoever waits for the run is released in either case.
    emit processExited();
}

create_link::create_link(const QList<LinkPair>& pairs, QObject* parent) : QObject(parent), m_pathPairs(pairs) {}

create_link::create_link(const QString& src, const QString& dst, QObject* parent) : create_link(QList<LinkPair>{{src, dst}}, parent) {}

// The worker threads are children and would be deleted by the QObject base while still running,
// which Qt treats as fatal; hence the wait. It can last as long as the helper does.
create_link::~create_link()
{
    if (m_socket)
        m_socket->abort();
    m_linkServer.close();
    for (auto* process : findChildren<ExternalLinkFileProcess*>())
        process->wait();
}

bool create_link::isFiltered(const QString& relative) const
{
    // One comparison serves both modes. With m_keepOnlyMatches set, a path the filter matches is
    // kept; with it unset, a match is what gets the path dropped. Without a filter nothing is
    // dropped.
    if (!m_pathFilter || m_pathFilter(relative) == m_keepOnlyMatches)
        return false;
    qDebug() << "path" << relative << "in black list or not in whitelist";
    return true;
}

void create_link::makeLinkList(const QString& offset)
{
    for (const auto& pair : m_pathPairs) {
        // A relative target would be resolved from the link's folder and not from the working
        // directory, so the source is made absolute unless the caller wants its text kept.
        const auto pairSource = m_keepTargetText ? pair.src : QFileInfo(pair.src).absoluteFilePath();
        const auto src = PathCombine(pairSource, offset);
        const auto dst = PathCombine(QFileInfo(pair.dst).absoluteFilePath(), offset);
        // Folders cannot be hard-linked, so their files have to be listed one by one. The setting
        // stays changed for later runs of this object.
        if (m_useHardLinks)
            m_recursive = true;

        if (!m_recursive || !QFileInfo(src).isDir()) {
            if (m_debug)
                qDebug() << "linking single file or dir:" << src << "to" << dst;
            // A single link has no path below its root, so the filter is asked about an empty one.
            if (!isFiltered(QString()))
                m_links.append({src, dst});
            continue;
        }

        if (m_debug)
            qDebug().nospace() << "linking recursively: " << src << " to " << dst << ", max_depth: " << m_maxDepth;
        listFolder(src, dst, QString(), 0);
    }
}

// Files directly in a folder at or above the deepest level are linked one by one; a folder one level
// deeper is linked whole, when a file lies somewhere below it. Linked folders are not entered.
void create_link::listFolder(const QString& src, const QString& dst, const QString& relative, int depth)
{
    // One level is listed at a time, and subfolders are entered by recursion, because the depth
    // has to be known for each of them.
    QDirIterator it(relative.isEmpty() ? src : src + QLatin1Char('/') + relative,
                    QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QFileInfo entry = it.fileInfo();
        const QString path = relative.isEmpty() ? entry.fileName() : relative + QLatin1Char('/') + entry.fileName();
        if (entry.isDir()) {
            // A linked folder is left out altogether, neither entered nor linked, so a link back
            // to a parent cannot make the walk endless.
            if (entry.isSymLink())
                continue;
            // A negative m_maxDepth means no limit. With 1, files at the top and in "a" are linked
            // singly, while "a/b" is linked whole, since its depth of 1 is no longer below the
            // limit; with 0, that already holds for "a".
            if (m_maxDepth < 0 || depth < m_maxDepth) {
                listFolder(src, dst, path, depth + 1);
                continue;
            }
            if (!QDirIterator(entry.filePath(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories).hasNext())
                continue;
        }
        // The filter sees the path below the listed root, such as "a/b.txt". It does not stop the
        // walk: a folder that is entered is never put to the filter, just the files and whole
        // folders to be linked.
        if (!isFiltered(path))
            m_links.append({entry.filePath(), dst + QLatin1Char('/') + path});
    }
}

// Creates m_links in order. Links made before a failure stay in place, and m_linkedCount tells how
// many there are.
bool create_link::makeLinks()
{
    // Links come folder by folder: make each folder once.
    QString folderMade;
    for (const auto& link : m_links) {
        const QString folder = QFileInfo(link.dst).path();
        // folderMade changes only on success, so a folder that could not be made is tried again
        // for the next link in it.
        if (folder != folderMade && ensureFolderPathExists(folder))
            folderMade = folder;
        // Overwritten for each link, so after a full run it holds a success code and after a
        // failure the code that ended the run.
        m_lastError = linkOne(link, m_useHardLinks, m_debug);
        if (m_lastError) {
            emit linkFailed(link.src, link.dst, errorText(m_lastError), m_lastError.value());
            return false;
        }
        if (m_debug)
            qDebug() << "Linked" << link.src << "to" << link.dst;
        ++m_linkedCount;
        emit fileLinked(link.src, link.dst);
    }
    return true;
}

// Clears what the last run left, so that one object can be run again without counting or linking
// the old entries twice.
void create_link::reset()
{
    m_linkedCount = 0;
    m_pathResults.clear();
    m_links.clear();
}

bool create_link::operator()(const QString& offset, bool dryRun)
{
    reset();
    makeLinkList(offset);
    // A dry run stops with m_links filled and the disk unchanged.
    if (dryRun)
        return true;
    return makeLinks();
}

// Starts the run and returns at once. The outcome arrives through finishedPrivileged, so the
// calling thread needs a running event loop.
void create_link::runPrivileged(const QString& offset)
{
    reset();
    m_resultsReceived = false;
    m_socket = nullptr;
    makeLinkList(offset);

    const auto serverName = LinkChannel::makeServerName();
    // The server outlives a run; without the unique connection a second run would call sendPairs
    // twice for one client.
    connect(&m_linkServer, &QLocalServer::newConnection, this, &create_link::sendPairs, Qt::UniqueConnection);
    qDebug() << "Listening on pipe" << serverName;
    // Listening comes before the helper is started, so the name is there when it tries to connect.
    if (!LinkChannel::listen(m_linkServer, serverName)) {
        qDebug() << "Unable to start local pipe server on" << serverName << ":" << m_linkServer.errorString();
        // Queued so that the signal comes after this method has returned. Emitted directly, it
        // would quit the loop of runPrivilegedAndWait before exec, which would then wait forever.
        QMetaObject::invokeMethod(
            this, [this] { emit finishedPrivileged(false); }, Qt::QueuedConnection);
        return;
    }

    auto* process = new ExternalLinkFileProcess(serverName, m_useHardLinks, this);
    connect(process, &ExternalLinkFileProcess::processExited, this, [this] {
        // The name is single-use: a later run listens under a fresh one.
        m_linkServer.close();
        // True means that a complete reply was read, even if it reports links that failed.
        emit finishedPrivileged(m_resultsReceived);
    });
    connect(process, &QThread::finished, process, &QObject::deleteLater);
    process->start();
}

// Answers the helper's connection with the whole link list in one block and prepares to read the
// reply.
void create_link::sendPairs()
{
    auto* socket = m_linkServer.nextPendingConnection();
    if (!socket)
        return;
    // One helper per run: a second connection gets nothing.
    if (m_socket) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    qDebug() << "Client connected, sending out pairs";
    m_socket = socket;
    // A size remembered from an earlier run would be taken for that of the new reply.
    m_reader.reset();
    const auto block = LinkChannel::encodeRequest(m_links);
    qDebug() << "About to write block of size:" << block.size() - 4;
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, &create_link::readResults);
    const auto written = socket->write(block);
    const bool flushed = socket->flush();
    qDebug() << "block flushed" << written << flushed;
}

// Called whenever data arrives, so a reply may take several calls; until it is complete, nothing
// is decoded or counted.
void create_link::readResults()
{
    if (!m_socket || m_resultsReceived)
        return;
    qDebug() << "Reading path results from client";
    qDebug() << "bytes available" << m_socket->bytesAvailable();
    // Remembered so that the size is logged in the one call that completes it.
    const bool sizeKnown = m_reader.blockSize().has_value();
    auto block = m_reader.read(*m_socket);
    if (!sizeKnown && m_reader.blockSize()) {
        qDebug() << "reading block size";
        qDebug() << "blocksize is" << *m_reader.blockSize();
        qDebug() << "bytes available" << m_socket->bytesAvailable();
    }
    if (!block) {
        // Giving up leaves m_resultsReceived false, so the run ends as one without results.
        qWarning() << "Rejected the link helper's reply:" << block.error();
        m_socket->abort();
        return;
    }
    if (!block->has_value())
        return;

    const auto results = LinkChannel::decodeReply(**block);
    if (!results) {
        qWarning() << "Rejected the link helper's reply:" << results.error();
        m_socket->abort();
        return;
    }
    qDebug() << "numResults" << results->size();
    for (const auto& result : *results) {
        if (result.err_value != 0) {
            qDebug() << "privileged link fail" << result.src << "to" << result.dst << "code" << result.err_value << result.err_msg;
            emit linkFailed(result.src, result.dst, result.err_msg, result.err_value);
        } else {
            qDebug() << "privileged link success" << result.src << "to" << result.dst;
            // Successes are counted as in makeLinks, but a failed entry does not end the loop: the
            // reply is taken in full.
            ++m_linkedCount;
            emit fileLinked(result.src, result.dst);
        }
        m_pathResults.append(result);
    }
    m_resultsReceived = true;
    qDebug() << "results received, closing connection";
    m_socket->close();
}

bool create_link::runPrivilegedAndWait(const QString& offset)
{
    QEventLoop loop;
    bool gotResults = false;
    // Connected before the run starts, so that the outcome cannot be missed.
    const auto connection = connect(this, &create_link::finishedPrivileged, &loop, [&](bool received) {
        gotResults = received;
        if (!received)
            qDebug() << "Privileged run exited without results!";
        loop.quit();
    });
    runPrivileged(offset);
    loop.exec();
    // The handler refers to local variables, so it must be gone before this method returns; the
    // object may run again later.
    disconnect(connection);

    // A complete reply is not enough: one failed entry makes the result false. An empty reply that
    // was received counts as success.
    for (const auto& result : std::as_const(m_pathResults)) {
        if (result.err_value != 0) {
            qDebug() << "errors encountered while trying to link files";
            return false;
        }
    }
    return gotResults;
}

}  // namespace FS
