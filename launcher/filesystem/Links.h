#pragma once

#include "filesystem/LinkChannel.h"
#include "filesystem/LinkTypes.h"
#include "utils/Filters.h"

#include <QList>
#include <QLocalServer>
#include <QPointer>
#include <QString>
#include <QThread>

#include <system_error>

class QLocalSocket;

namespace FS {

// Makes one link after creating the destination's parent folder: a hard link, or a symbolic link
// (to a folder or a file, as src is). A failure is logged with its cause and returned; nothing at
// dst is replaced. Verbose logs each link before it is made.
std::error_code makeLink(const LinkPair& link, bool useHardLinks, bool verbose);

// Re-creates symbolic links of a copied tree, each pointing to its stored target text (dst gets src as
// its target, as written). Links that fail are tried once more through the link helper program. True
// when all were made; made receives how many were, counted from the front of the list.
bool remakeLinks(const QList<LinkPair>& links, qsizetype& made);

// Number of hard links of the file; 0 (with a warning) when it cannot be read.
quint64 hardLinkCount(const QString& path);

// Starts the link helper program beside the launcher for one privileged run and waits for it.
class ExternalLinkFileProcess : public QThread {
    Q_OBJECT
public:
    ExternalLinkFileProcess(const QString& server, bool useHardLinks, QObject* parent = nullptr);

Q_SIGNALS:
    void processExited();

protected:
    void run() override;

private:
    bool m_useHardLinks = false;
    QString m_server;
};

// Turns source/destination pairs into symbolic or hard links, expanding folders file by file, either
// in this process or through the link helper program when this process may not make them.
class create_link : public QObject {
    Q_OBJECT
public:
    create_link(const QList<LinkPair>& pairs, QObject* parent = nullptr);
    create_link(const QString& src, const QString& dst, QObject* parent = nullptr);
    // Ends a privileged run still going: closes the connection and waits for the helper to exit.
    ~create_link() override;

    // Hard links also expand a folder source file by file, whatever the recursive option says.
    void setUseHardLinks(bool useHardLinks) { m_useHardLinks = useHardLinks; }
    void setPathFilter(Filters::Filter filter) { m_pathFilter = std::move(filter); }
    // With a filter, an entry is linked only when the filter's answer equals this flag.
    void setKeepOnlyMatches(bool keepOnlyMatches) { m_keepOnlyMatches = keepOnlyMatches; }
    void setRecursive(bool recursive) { m_recursive = recursive; }
    // Deepest folder level linked file by file; deeper files are covered by one link to their folder.
    void setMaxDepth(int maxDepth) { m_maxDepth = maxDepth; }
    void setDebug(bool debug) { m_debug = debug; }
    // Use each pair's src text exactly as given (a symbolic link's stored target, which may be
    // relative to the link) instead of making it absolute against the working folder.
    void setKeepTargetText(bool keep) { m_keepTargetText = keep; }

    const QList<LinkPair>& links() const { return m_links; }
    int linkedCount() const { return m_linkedCount; }
    const QList<LinkResult>& pathResults() const { return m_pathResults; }
    std::error_code lastError() const { return m_lastError; }

    // Builds the link list for the offset below every pair and, unless a dry run, makes the links.
    bool operator()(const QString& offset = QString(), bool dryRun = false);
    // Hands the links to the helper program; finishedPrivileged tells the end.
    void runPrivileged(const QString& offset = QString());
    // runPrivileged and a nested event loop until it ends; false on any failed link or no results.
    bool runPrivilegedAndWait(const QString& offset = QString());

    void makeLinkList(const QString& offset);
    bool makeLinks();

Q_SIGNALS:
    void fileLinked(const QString& srcName, const QString& dstName);
    void linkFailed(const QString& srcName, const QString& dstName, const QString& errMsg, int errValue);
    void finishedPrivileged(bool gotResults);

private:
    void reset();
    void listFolder(const QString& src, const QString& dst, const QString& relative, int depth);
    void sendPairs();
    void readResults();
    bool isFiltered(const QString& relative) const;

    bool m_useHardLinks = false;
    Filters::Filter m_pathFilter;
    bool m_keepOnlyMatches = false;
    bool m_recursive = true;
    int m_maxDepth = -1;
    bool m_debug = false;
    bool m_keepTargetText = false;
    QList<LinkPair> m_pathPairs;
    QList<LinkResult> m_pathResults;
    QList<LinkPair> m_links;
    int m_linkedCount = 0;
    std::error_code m_lastError;
    bool m_resultsReceived = false;
    QLocalServer m_linkServer;
    QPointer<QLocalSocket> m_socket;
    LinkChannel::BlockReader m_reader;
};

}  // namespace FS
