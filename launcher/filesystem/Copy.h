#pragma once

#include "filesystem/LinkTypes.h"
#include "utils/Filters.h"

#include <QDir>
#include <QObject>
#include <QStringList>

namespace FS {

// Copies a file or a folder tree. Symbolic links are re-created as links, not followed; each file
// reaches its destination complete or not at all. A failed entry does not stop the run.
class copy : public QObject {
    Q_OBJECT
public:
    copy(const QString& src, const QString& dst, QObject* parent = nullptr);

    // Also walk folders (and other non-file entries), so that empty folders are re-created.
    void setIncludeFolders(bool includeFolders) { m_includeFolders = includeFolders; }
    // Asked about each entry's path relative to the source.
    void setFilter(Filters::Filter filter) { m_filter = std::move(filter); }
    // With a filter, an entry takes part only when the filter's answer equals this flag.
    void setWhitelist(bool whitelist) { m_whitelist = whitelist; }
    void setOverwrite(bool overwrite) { m_overwrite = overwrite; }

    // Copies (or, in a dry run, counts) the sub-path of the source into the same sub-path of the
    // destination. True when every entry succeeded.
    bool operator()(const QString& offset = QString(), bool dryRun = false);

    int copiedCount() const { return m_copiedCount; }
    // Destination paths of the entries that failed in the last run.
    const QStringList& failedPaths() const { return m_failedPaths; }
    // What the last real run made that was not there before (folders, files, links), in order.
    const QStringList& createdPaths() const { return m_createdPaths; }

Q_SIGNALS:
    void fileCopied(const QString& relativeName);
    void copyFailed(const QString& relativeName);

private:
    void processEntry(const QFileInfo& info, const QString& relative, const QString& destination, bool dryRun);
    void makeFolder(const QString& path);
    bool makeLinks();

    bool m_includeFolders = false;
    QList<LinkPair> m_linksToMake;
    Filters::Filter m_filter;
    bool m_whitelist = false;
    bool m_overwrite = false;
    QDir m_src;
    QDir m_dst;
    int m_copiedCount = 0;
    QStringList m_failedPaths;
    QStringList m_createdPaths;
    QString m_lastFolderMade;
};

}  // namespace FS
