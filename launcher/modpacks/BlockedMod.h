#pragma once

#include <QDebug>
#include <QList>
#include <QString>

// A pack file the program may not download: the user fetches it by hand from its web page, and the
// blocked-files dialog finds the copy and records where it lies.
struct BlockedMod {
    // The file name it is stored under in the instance.
    QString name;
    // Where the user can download it.
    QString websiteUrl;
    // Hexadecimal, in the algorithm handed to the dialog with the list; may be empty.
    QString hash;
    // Set by the dialog alone, with localPath and move.
    bool matched = false;
    QString localPath;
    // Relative to the game folder.
    QString targetFolder;
    // Stored with ".disabled" after its name.
    bool disabled = false;
    // The copy is moved into the instance instead of copied.
    bool move = false;
};

// "{ name: "a.jar", websiteUrl: ..., hash: ..., matched: false, localPath: ""}"; the placement fields are left out.
QDebug operator<<(QDebug debug, const BlockedMod& mod);

// How a file the user supplied is matched to the blocked files; shared by every form of the dialog.
namespace BlockedMods {

// Equal ignoring case, or loosely: in lower case, with "-", "+", "." and "_" as spaces and runs of white
// space made single.
bool namesMatch(const QString& a, const QString& b);
// The first record named like the file decides: when it bears the file's very name (ignoring case), is
// not matched yet and has no hash to check, that record; -1 otherwise.
qsizetype matchByName(const QList<BlockedMod>& mods, const QString& fileName);
// Whether some record is named like the file, so that its hash must decide (when matchByName did not).
bool namedLike(const QList<BlockedMod>& mods, const QString& fileName);
// The first record not matched yet whose hash equals the file's, ignoring case; -1 when none.
qsizetype matchByHash(const QList<BlockedMod>& mods, const QString& hash);
// Records the file as the record's copy. With moveFromDownloads set, it is moved rather than copied when
// its path begins with the downloads folder's (as text: "Downloads2" beside "Downloads" counts too);
// otherwise the record's move flag stays as it was.
void markMatched(BlockedMod& mod, const QString& path, bool moveFromDownloads, const QString& downloadsDir);
// A matched copy that is gone again.
void markMissing(BlockedMod& mod);

}  // namespace BlockedMods
