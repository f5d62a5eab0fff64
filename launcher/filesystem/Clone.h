#pragma once

#include "filesystem/LinkTypes.h"
#include "utils/Filters.h"

#include <QDir>
#include <QList>
#include <QObject>
#include <QPair>

#include <system_error>

namespace FS {

// Clones a folder tree (or one file) file by file on a copy-on-write file system: each new file
// shares the source's blocks, so only metadata is written. Symbolic links are re-created as links, as
// a copy makes them.
class clone : public QObject {
    Q_OBJECT
public:
    clone(const QString& src, const QString& dst, QObject* parent = nullptr);

    void setPathFilter(Filters::Filter filter) { m_pathFilter = std::move(filter); }
    // With a filter, a file takes part only when the filter's answer equals this flag.
    void setKeepOnlyMatches(bool keepOnlyMatches) { m_keepOnlyMatches = keepOnlyMatches; }

    // Clones the sub-path of the source into the same sub-path of the destination; true when no
    // file failed. Fails at once when the two folders cannot clone between them.
    bool operator()(const QString& offset = QString(), bool dryRun = false);

    qint64 clonedCount() const { return m_clonedCount; }
    const QList<QPair<QString, QString>>& failedClones() const { return m_failedClones; }

Q_SIGNALS:
    void fileCloned(const QString& src, const QString& dst);
    void cloneFailed(const QString& src, const QString& dst);

private:
    void cloneOne(const QFileInfo& info, const QString& relative, const QString& destination, bool dryRun);

    Filters::Filter m_pathFilter;
    bool m_keepOnlyMatches = false;
    QDir m_src;
    QDir m_dst;
    qint64 m_clonedCount = 0;
    QList<QPair<QString, QString>> m_failedClones;
    QList<LinkPair> m_linksToMake;
    QString m_lastFolder;
};

// Clones one file to a destination that must not exist, on the same volume and file system.
bool clone_file(const QString& src, const QString& dst, std::error_code& error);

}  // namespace FS
