#pragma once

#include "archive/ArchiveReader.h"

#include <QString>
#include <QStringList>

#include <expected>
#include <functional>

// Unpacking archives onto disk. No entry ever lands outside its target folder: names are placed
// below it and checked, links may not lead out of it (not even through links already on disk),
// and libarchive's secure extraction refuses writing through links. A failed run removes the
// files it wrote; folders made on the way stay.
namespace TVSZip {

// What the callers of one extraction run do differently.
struct ExtractionHooks {
    // Replace characters that paths may not hold with "-".
    bool replaceInvalidChars = false;
    // Report a failed write as "Failed to extract file %1 to %2: %3" rather than the writer's text alone.
    bool wrapWriteErrors = false;
    // What an entry that would land outside the target fails with, when not "Extracting %1 was
    // cancelled, because it was effectively outside of the target path %2".
    QString outsideMessage;
    // The name an entry is extracted under, from its name in the archive; by default that name.
    std::function<QString(const QString& name)> rename;
    // Instead of extracting, when the archive holds no regular file; by default a debug line.
    std::function<void()> empty;
    // Once, at the first regular file: the archive is not empty, writing begins.
    std::function<void()> started;
    // Before every entry walked; an error ends the run with it (a cancellation).
    std::function<std::expected<void, QString>()> nextEntry;
    // Whether the entry at this path below the target (cleaned, as it would be written) is extracted;
    // without it every one is. An entry left out is skipped unread; names that lead outside fail first.
    std::function<bool(const QString& below)> keep;
    // With the name below the sub-folder of every entry about to be extracted.
    std::function<void(const QString& name)> unpacking;
    // On the calling thread while the walk and the hooks above run on a thread of their own.
    std::function<void()> meanwhile;
};

// Extracts the entries whose names begin with subFolder (a plain text prefix; empty for all) into
// target, each at its name with that prefix and one leading "/" taken off, in one walk of the
// archive. Returns the paths written. An archive without regular files counts as empty: nothing is
// written, not even the target folder, which is otherwise created when missing. Devices, pipes and
// sockets are skipped.
std::expected<QStringList, QString> extractEntries(ArchiveReader& reader,
                                                   const QString& subFolder,
                                                   const QString& target,
                                                   const ExtractionHooks& hooks = {});

// extractEntries with characters that paths may not hold replaced by "-".
std::expected<QStringList, QString> extractSubDir(ArchiveReader* reader, const QString& subFolder, const QString& target);
// The whole archive, or the entries below subFolder. An empty zip (22 bytes) succeeds unopened.
std::expected<QStringList, QString> extractDir(const QString& archivePath, const QString& target);
std::expected<QStringList, QString> extractDir(const QString& archivePath, const QString& subFolder, const QString& target);
// The entry named exactly entryPath, written at targetPath whatever its own name. A link entry may
// not lead out of the target's folder. A failed write leaves nothing at targetPath.
std::expected<void, QString> extractFile(const QString& archivePath, const QString& entryPath, const QString& targetPath);

}  // namespace TVSZip
