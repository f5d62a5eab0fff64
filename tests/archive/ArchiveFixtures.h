#pragma once

#include <QByteArray>
#include <QList>
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/resource.h>

#include "TaskFixtures.h"

// Archives written at test time straight through libarchive, so tests can hold entries that the
// launcher's own writer would never produce: escaping names, links leaving the folder, damaged data.
namespace ArchiveFixtures {

// Tar is restricted pax: extended headers only where a field needs one; Pax writes them always
// (sub-second times). Zip64 is a zip with the zip64 extensions on every entry.
enum class Format { Zip, Tar, Pax, TarGz, Cpio, Zip64 };

struct Entry {
    enum Kind { File, Folder, Symlink, Hardlink, Fifo };
    QByteArray name;  // stored byte for byte, without any check
    QByteArray data;
    Kind kind = File;
    QByteArray link;  // target of a symbolic or hard link
    int permissions = 0644;
    qint64 mtime = 1700000000;
    long mtimeNsec = 0;
    bool stored = false;  // zip: no compression, so the data lies in the file as given
};

Entry makeFile(const QByteArray& name, const QByteArray& data);
Entry makeStoredFile(const QByteArray& name, const QByteArray& data);
Entry makeFolder(const QByteArray& name);
Entry makeSymlink(const QByteArray& name, const QByteArray& target);
Entry makeHardlink(const QByteArray& name, const QByteArray& target);
// A named pipe: tar only.
Entry makeFifo(const QByteArray& name);

// Writes the entries in order; fails the current test when libarchive refuses.
void write(const QString& path, const QList<Entry>& entries, Format format = Format::Zip);

// Bytes that do not compress, so offsets in a stored zip stay where they were written.
QByteArray noise(qsizetype size, quint32 seed = 1);

// A folder that hands out new archive paths and writes archives there.
class ArchiveFolder {
public:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString folder() const { return m_dir.path(); }
    // A new archive holding the entries.
    QString archive(const QList<Entry>& entries, Format format = Format::Zip);

private:
    QTemporaryDir m_dir;
    int m_count = 0;
};

// The entries of an archive in archive order, read straight through libarchive: "name=content",
// symbolic links as "name->target"; a read failure ends the list with "error: " and its text.
QStringList readEntries(const QString& archivePath);
// The files and links below a folder, sorted: "name=content", links as "name->target" (absolute).
QStringList contentsBelow(const QString& root);

// A work folder with a target to extract into and, beside it, an outside folder holding one
// file ("victim.txt") that hostile entries aim at; nothing written below target may touch outside.
class Sandbox {
public:
    Sandbox();
    QString target() const;
    QString outside() const;
    QString path(const QString& name) const;
    // True when outside still holds exactly its victim file, unchanged.
    bool outsideUntouched() const;
    // Files and links (also to folders) below target, relative to it, sorted; folders are left out.
    QStringList filesInTarget() const;

private:
    QTemporaryDir m_dir;
};

// An archive whose entries try to leave the folder they are extracted to.
struct HostileCase {
    const char* tag;
    Format format;
    QList<Entry> entries;
    bool linkLeavesRoot;  // holds a link whose target (or own place) lies outside the folder
    // holds a link whose text stays inside, but which leads out through other links of the archive
    bool leavesThroughLinks = false;
};

// Entries aim at the sandbox's outside folder: by "..", absolute paths, backslashes, drive prefixes,
// symbolic and hard links; and names Linux cannot hold.
QList<HostileCase> hostileCases(const Sandbox& sandbox);
// Data rows of a test over the hostile cases: one "index" column, one row per case.
void addHostileRows();
// Writes the case of the row's index as sandbox.path("hostile") and returns it.
HostileCase writeHostile(const Sandbox& sandbox, int index);

// A zip whose first entry is flagged as UTF-8 but holds bytes that are not, so libarchive can only
// warn about its name; a regular entry "after.txt" follows.
void writeUndecodableName(const QString& path);

// An archive that must never read as complete.
struct DamagedCase {
    const char* tag;
    QString path;
};

// Writes each damaged archive into folder: truncated in several places, with a bad checksum,
// with broken compressed data, garbage.
QList<DamagedCase> damagedCases(const QString& folder);
// Data rows of a test over the damaged archives, written into folder: one "path" column.
void addDamagedRows(const QString& folder);

// How a run aborted at its first progress report went.
enum class AbortOutcome { Taken, TooLate, Failed };

// Runs the task, aborting it at its first progress report (and at the next ones while the abort does
// not take): Taken when it took and the task ended aborted; TooLate when the run had ended before any
// report reached the task, as it can on a loaded machine, and the task succeeded.
template <typename T>
AbortOutcome runAbortingAtFirstProgress(T& task)
{
    bool aborted = false;
    const auto connection = QObject::connect(&task, &T::progress, &task, [&] {
        if (!aborted)
            aborted = task.abort();
    });
    QSignalSpy abortedSpy(&task, &T::aborted);
    const bool ended = TestSupport::runToEnd(task);
    QObject::disconnect(connection);
    if (ended && !aborted && abortedSpy.isEmpty() && task.wasSuccessful())
        return AbortOutcome::TooLate;
    return ended && aborted && abortedSpy.count() == 1 ? AbortOutcome::Taken : AbortOutcome::Failed;
}

// Calls attempt, which runs a new task through runAbortingAtFirstProgress, until its abort is not too
// late (five times at most); the last outcome.
template <typename Attempt>
AbortOutcome retryWhileTooLate(Attempt attempt)
{
    AbortOutcome outcome = AbortOutcome::TooLate;
    for (int tries = 0; tries < 5 && outcome == AbortOutcome::TooLate; ++tries)
        outcome = attempt();
    return outcome;
}

// Lowers the largest file this process may write while it lives, so writes fail as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_previous{};
};

}  // namespace ArchiveFixtures
