/*
 * Matches files the user supplied to a pack's blocked files and records the result. A name decides
 * alone only for a record without a hash; otherwise matchByHash has to find the record. The
 * functions keep no state of their own: the matched flag, set by markMatched and cleared by
 * markMissing, keeps a record from being given out a second time.
 */
#include "modpacks/BlockedMod.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

QDebug operator<<(QDebug debug, const BlockedMod& mod)
{
    // Restores the stream's spacing on return, so that nospace() does not carry over to what the
    // caller prints next.
    const QDebugStateSaver saver(debug);
    debug.nospace() << "{ name: " << mod.name << ", websiteUrl: " << mod.websiteUrl << ", hash: " << mod.hash
                    << ", matched: " << (mod.matched ? "true" : "false") << ", localPath: " << mod.localPath << "}";
    return debug;
}

namespace BlockedMods {

namespace {

// The form in which loosely equal names coincide: "My_Mod-1.0.jar" and "my mod+1.0.jar" both
// become "my mod 1 0 jar".
QString loose(const QString& name)
{
    static const QRegularExpression separators(QStringLiteral("[-+._]"));
    QString text = name.toLower();
    text.replace(separators, QStringLiteral(" "));
    return text.simplified();
}

}  // namespace

bool namesMatch(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0 || loose(a) == loose(b);
}

qsizetype matchByName(const QList<BlockedMod>& mods, const QString& fileName)
{
    const auto named =
        std::find_if(mods.cbegin(), mods.cend(), [&fileName](const BlockedMod& mod) { return namesMatch(mod.name, fileName); });
    // A loose name alone never decides: only the hash can tell such a file apart.
    if (named == mods.cend() || named->matched || !named->hash.isEmpty() || named->name.compare(fileName, Qt::CaseInsensitive) != 0)
        return -1;
    return named - mods.cbegin();
}

bool namedLike(const QList<BlockedMod>& mods, const QString& fileName)
{
    return std::any_of(mods.cbegin(), mods.cend(), [&fileName](const BlockedMod& mod) { return namesMatch(mod.name, fileName); });
}

qsizetype matchByHash(const QList<BlockedMod>& mods, const QString& hash)
{
    // An empty hash would equal that of a record that has none, and so match a file nothing is
    // known about.
    if (hash.isEmpty())
        return -1;
    const auto found = std::find_if(mods.cbegin(), mods.cend(), [&hash](const BlockedMod& mod) {
        return !mod.matched && mod.hash.compare(hash, Qt::CaseInsensitive) == 0;
    });
    return found == mods.cend() ? -1 : found - mods.cbegin();
}

void markMatched(BlockedMod& mod, const QString& path, bool moveFromDownloads, const QString& downloadsDir)
{
    mod.matched = true;
    mod.localPath = path;
    if (moveFromDownloads)
        // With its separator, so that a neighbour whose name merely begins the same ("Downloads2") is not emptied.
        mod.move =
            !downloadsDir.isEmpty() && QFileInfo(path).absoluteFilePath().startsWith(QDir(downloadsDir).absolutePath() + QLatin1Char('/'));
}

// Opens the record to both matchers again; its move flag stays until the next markMatched that
// sets it.
void markMissing(BlockedMod& mod)
{
    mod.matched = false;
    mod.localPath.clear();
}

}  // namespace BlockedMods
