/*
 * Keeps a record of downloaded files in memory, grouped by named base folder, and mirrors it in
 * one JSON file. Bases have to be registered before Load, because the worker that parses the file
 * drops entries of bases it was not given. The worker's result is merged on the first call that
 * looks up, stores or saves entries. Downloads take an entry from resolveEntry, fill it and hand
 * it to updateEntry, which restarts the save timer. Entries are shared pointers, so a stale flag
 * set through one holder is seen by the index and by the next save.
 */
#include "net/HttpMetaCache.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QtConcurrent>

#include "filesystem/FileIO.h"
#include "filesystem/FileOps.h"
#include "filesystem/Paths.h"
#include "net/NetLogging.h"
#include "utils/Hashing.h"
#include "utils/Json.h"

namespace {

constexpr int saveDelayMs = 30000;

// Names separated by single slashes, none of them empty, "." or "..".
bool hasOnlyNames(const QString& path)
{
    qsizetype segmentStart = 0;
    // Runs one step past the end so that the last name is checked too: "a/b" is tested at i = 1
    // and i = 3. An empty path, a leading slash and a trailing slash each give an empty segment
    // and fail.
    for (qsizetype i = 0; i <= path.size(); i++) {
        if (i < path.size() && path[i] != QLatin1Char('/'))
            continue;
        const QStringView segment = QStringView(path).mid(segmentStart, i - segmentStart);
        if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String(".."))
            return false;
        segmentStart = i + 1;
    }
    return true;
}

// What cleanRelativePath leaves unchanged.
bool isCleanRelativePath(const QString& path)
{
    return hasOnlyNames(path) && FS::RemoveInvalidPathChars(path, QLatin1Char('-')) == path;
}

// The index is written by hand in the layout of QJsonDocument's indented output (keys in alphabetical
// order): building a QJsonDocument of 100,000 entries first takes several times longer.
void appendJsonString(QByteArray& out, const QString& text)
{
    static const char hex[] = "0123456789abcdef";
    // In UTF-8 the bytes of a multi-byte character are all 0x80 or higher, so none is mistaken for
    // a quote, backslash or control character.
    const QByteArray utf8 = text.toUtf8();
    out += '"';
    // Start of the run not yet copied; runs are appended whole, and only the escaped byte between
    // two runs is replaced.
    qsizetype plainFrom = 0;
    for (qsizetype i = 0; i < utf8.size(); i++) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte >= 0x20 && byte != '"' && byte != '\\')
            continue;
        out.append(utf8.constData() + plainFrom, i - plainFrom);
        plainFrom = i + 1;
        switch (byte) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += "\\u00";
                out += hex[byte >> 4];
                out += hex[byte & 0xf];
        }
    }
    out.append(utf8.constData() + plainFrom, utf8.size() - plainFrom);
    out += '"';
}

// Appends one JSON object straight to the caller's buffer, which must outlive it. Members appear
// in call order, so the caller is responsible for the alphabetical order.
class EntryWriter {
public:
    explicit EntryWriter(QByteArray& out) : m_out(out) {}

    void text(const char* key, const QString& value)
    {
        // Empty texts are left out, as Json::writeString does.
        if (value.isEmpty())
            return;
        start(key);
        appendJsonString(m_out, value);
    }
    void number(const char* key, qint64 value)
    {
        start(key);
        m_out += QByteArray::number(value);
    }
    void boolean(const char* key, bool value)
    {
        start(key);
        m_out += value ? "true" : "false";
    }
    // The opening brace comes with the first member, so at least one has to be written before
    // this; appendEntry always writes last_changed_timestamp.
    void finish() { m_out += "\n        }"; }

private:
    void start(const char* key)
    {
        m_out += m_first ? "{\n            \"" : ",\n            \"";
        m_first = false;
        m_out += key;
        m_out += "\": ";
    }

    QByteArray& m_out;
    bool m_first = true;
};

// The keys and the conditions here must match fromJson: age fields exist only for entries that can
// expire, and a missing "eternal" is read as false.
void appendEntry(QByteArray& out, const MetaEntry& entry)
{
    EntryWriter writer(out);
    writer.text("base", entry.baseId);
    if (!entry.eternal)
        writer.number("current_age", entry.currentAge);
    writer.text("etag", entry.etag);
    if (entry.eternal)
        writer.boolean("eternal", true);
    writer.number("last_changed_timestamp", entry.localChangedTimestamp);
    if (!entry.eternal) {
        writer.number("last_refresh", entry.lastRefresh);
        writer.number("max_age", entry.maxAge);
    }
    writer.text("md5sum", entry.md5sum);
    writer.text("path", entry.relativePath);
    writer.text("remote_changed_timestamp", entry.remoteChangedTimestamp);
    writer.finish();
}

// The path must be clean already.
MetaEntry::Ptr newStaleEntry(const QString& base, const QString& basePath, const QString& cleanPath)
{
    auto entry = std::make_shared<MetaEntry>();
    entry->baseId = base;
    entry->basePath = basePath;
    entry->relativePath = cleanPath;
    // The flag makes MetaCacheSink start a transfer, and updateEntry refuses the entry until it is
    // cleared.
    entry->stale = true;
    return entry;
}

// Missing keys become empty texts and zeros. The base folder is not part of the file; resolveEntry
// fills it in. Numbers pass through double, which holds millisecond timestamps exactly.
MetaEntry::Ptr fromJson(const QJsonObject& object)
{
    auto entry = std::make_shared<MetaEntry>();
    entry->baseId = object.value(QLatin1String("base")).toString();
    entry->relativePath = object.value(QLatin1String("path")).toString();
    entry->md5sum = object.value(QLatin1String("md5sum")).toString();
    entry->etag = object.value(QLatin1String("etag")).toString();
    entry->localChangedTimestamp = qint64(object.value(QLatin1String("last_changed_timestamp")).toDouble());
    entry->remoteChangedTimestamp = object.value(QLatin1String("remote_changed_timestamp")).toString();
    entry->eternal = object.value(QLatin1String("eternal")).toBool(false);
    if (!entry->eternal) {
        entry->currentAge = qint64(object.value(QLatin1String("current_age")).toDouble());
        entry->maxAge = qint64(object.value(QLatin1String("max_age")).toDouble());
        entry->lastRefresh = qint64(object.value(QLatin1String("last_refresh")).toDouble());
    }
    entry->stale = false;
    return entry;
}

}  // namespace

HttpMetaCache::HttpMetaCache(QString path) : QObject(nullptr), m_indexFile(std::move(path))
{
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setTimerType(Qt::VeryCoarseTimer);
    m_saveTimer.setInterval(saveDelayMs);
    connect(&m_saveTimer, &QTimer::timeout, this, &HttpMetaCache::SaveNow);
}

// Saves directly instead of waiting for the timer, so changes from the last seconds are kept. A
// load still running is waited for and merged first.
HttpMetaCache::~HttpMetaCache()
{
    m_saveTimer.stop();
    SaveNow();
}

void HttpMetaCache::addBase(const QString& base, const QString& basePath)
{
    if (m_entries.contains(base))
        return;
    m_entries.insert(base, EntryMap{basePath, {}});
}

void HttpMetaCache::addStandardBases(const QDir& dataDir)
{
    static const std::pair<const char*, const char*> bases[] = {
        {"asset_indexes", "assets/indexes"},
        {"libraries", "libraries"},
        {"fmllibs", "mods/minecraftforge/libs"},
        {"general", "cache"},
        {"ATLauncherPacks", "cache/ATLauncherPacks"},
        {"FTBPacks", "cache/FTBPacks"},
        {"TechnicPacks", "cache/TechnicPacks"},
        {"FlamePacks", "cache/FlamePacks"},
        {"FlameMods", "cache/FlameMods"},
        {"ModrinthPacks", "cache/ModrinthPacks"},
        {"ModrinthModpacks", "cache/ModrinthModpacks"},
        {"translations", "translations"},
        {"meta", "meta"},
        {"java", "cache/java"},
        {"feed", "cache/feed"},
    };
    for (const auto& [name, folder] : bases)
        addBase(QString::fromLatin1(name), QDir::cleanPath(dataDir.absoluteFilePath(QString::fromLatin1(folder))));
}

QString HttpMetaCache::getBasePath(const QString& base) const
{
    // value() gives a default EntryMap for an unknown name and does not insert one.
    return m_entries.value(base).basePath;
}

QStringList HttpMetaCache::baseFolders() const
{
    QStringList folders;
    for (const EntryMap& base : m_entries)
        folders.append(QDir::cleanPath(base.basePath));
    folders.sort();
    folders.removeDuplicates();
    QStringList outermost;
    for (const QString& folder : std::as_const(folders)) {
        // Sorting puts a parent before the folders inside it. The added slash keeps "/data/cache2"
        // from passing for a folder inside "/data/cache".
        if (outermost.isEmpty() || !folder.startsWith(outermost.last() + QLatin1Char('/')))
            outermost.append(folder);
    }
    return outermost;
}

QString HttpMetaCache::cleanRelativePath(const QString& path)
{
    const QString cleaned = FS::RemoveInvalidPathChars(path, QLatin1Char('-'));
    if (hasOnlyNames(cleaned))
        return cleaned;
    // Resolved as names below the base: "." and empty parts vanish, ".." only climbs inside it.
    QStringList kept;
    // "a/./b/../c" becomes "a/c" and "../../x" becomes "x". A path made only of such parts ends up
    // empty.
    for (const QString& part : cleaned.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (!kept.isEmpty())
                kept.removeLast();
            continue;
        }
        kept.append(part);
    }
    return kept.join(QLatin1Char('/'));
}

MetaEntry::Ptr HttpMetaCache::staleEntry(const QString& base, const QString& path)
{
    // Needs no wait for a pending load, since it reads the base folder but none of the entries.
    return newStaleEntry(base, getBasePath(base), cleanRelativePath(path));
}

MetaEntry::Ptr HttpMetaCache::getEntry(const QString& base, const QString& path)
{
    waitForLoad();
    const auto baseIt = m_entries.constFind(base);
    if (baseIt == m_entries.cend())
        return nullptr;
    // The path is looked up as given, so it has to be in its cleaned form. Neither the file nor
    // the expiry is checked here.
    return baseIt->entries.value(path);
}

// Checks run from cheap to costly: file present, ETag, modification time, and a hash only when the
// time differs. An entry marked by evictEntry can pass them all and is returned still stale, so
// its stored validators can be sent to the server.
MetaEntry::Ptr HttpMetaCache::resolveEntry(const QString& base, const QString& path, const QString& expectedETag)
{
    waitForLoad();
    const QString cleanPath = cleanRelativePath(path);
    const auto baseIt = m_entries.find(base);
    if (baseIt == m_entries.end())
        return newStaleEntry(base, QString(), cleanPath);
    auto& entries = baseIt->entries;
    const auto it = entries.find(cleanPath);
    auto stale = [&] { return newStaleEntry(base, baseIt->basePath, cleanPath); };
    if (it == entries.end())
        return stale();
    const MetaEntry::Ptr entry = it.value();
    // Forgets the record but leaves the file on disk. The new entry carries no validators, so the
    // next request is unconditional and fetches the whole body.
    auto removed = [&] {
        entries.erase(it);
        return stale();
    };

    const QFileInfo info(FS::PathCombine(baseIt->basePath, cleanPath));
    if (!info.isFile() || !info.isReadable())
        return removed();
    if (!expectedETag.isEmpty() && expectedETag != entry->etag)
        return removed();

    const qint64 fileTime = info.lastModified().toMSecsSinceEpoch();
    // A file that was touched but has the same content keeps its entry; storing the new time
    // spares the next call the hashing.
    if (fileTime != entry->localChangedTimestamp) {
        const QString md5 = Hashing::hash(info.filePath(), Hashing::Algorithm::Md5);
        if (md5.isEmpty()) {
            qWarning() << "Failed to read file" << info.filePath();
            // An unreadable file says nothing about its content, so the record stays in the index
            // and only this caller gets a stale entry.
            return stale();
        }
        if (md5 != entry->md5sum)
            return removed();
        entry->localChangedTimestamp = fileTime;
        SaveEventually();
    }

    // Age already reached at the refresh counts against the lifetime. With currentAge 100, maxAge
    // 3600 and lastRefresh 1000 the entry is good at 4499 (100 < 101) and expired at 4500 (100 >=
    // 100).
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    if (!entry->eternal && entry->currentAge >= entry->lastRefresh + entry->maxAge - now) {
        qCWarning(taskNetLogC) << "[HttpMetaCache]"
                               << "Removing cache entry because of old age!";
        return removed();
    }

    // Entries read from the index file arrive without a folder, and getFullPath needs it.
    entry->basePath = baseIt->basePath;
    return entry;
}

bool HttpMetaCache::updateEntry(MetaEntry::Ptr entry)
{
    // Must come before the insert: a load merged later would replace this newer entry with the one
    // from the file.
    waitForLoad();
    if (!entry)
        return false;
    const auto baseIt = m_entries.find(entry->baseId);
    if (baseIt == m_entries.end()) {
        qCCritical(taskHttpMetaCacheLogC) << "Cannot add entry with unknown base:" << entry->baseId;
        return false;
    }
    if (entry->stale) {
        qCCritical(taskHttpMetaCacheLogC) << "Cannot add stale entry:" << entry->getFullPath();
        return false;
    }
    // readIndex applies the same test, so what is accepted here is also accepted when the index is
    // loaded again.
    if (!isCleanRelativePath(entry->relativePath)) {
        qCCritical(taskHttpMetaCacheLogC) << "Cannot add entry with a path outside its base:" << entry->relativePath;
        return false;
    }
    baseIt->entries.insert(entry->relativePath, entry);
    SaveEventually();
    return true;
}

bool HttpMetaCache::evictEntry(MetaEntry::Ptr entry)
{
    if (!entry)
        return false;
    // The object is shared with the index, so no lookup is needed.
    entry->stale = true;
    SaveEventually();
    return true;
}

bool HttpMetaCache::evictAll()
{
    // Without this a load merged later would bring forgotten entries back.
    waitForLoad();
    bool ok = true;
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        qCDebug(taskHttpMetaCacheLogC) << "Evicting base" << it.key();
        for (const auto& entry : std::as_const(it->entries)) {
            if (!entry) {
                qCWarning(taskHttpMetaCacheLogC) << "Unexpected missing cache entry";
                continue;
            }
            // Callers may still hold these entries; the flag tells them that the file can no
            // longer be relied on.
            evictEntry(entry);
        }
        it->entries.clear();
        // A base folder that was never created holds nothing to delete.
        if (QFileInfo::exists(it->basePath) && !FS::deleteContents(it->basePath))
            ok = false;
    }
    return ok;
}

void HttpMetaCache::SaveEventually()
{
    // Each change restarts the full delay: changes at 0 and 20 seconds give one write at 50
    // seconds.
    m_saveTimer.stop();
    m_saveTimer.start(saveDelayMs);
}

// Runs on the worker thread, so it is static and works only on its arguments. Errors travel back
// in the result and are logged by waitForLoad. If a path occurs twice, the later entry wins.
HttpMetaCache::LoadedIndex HttpMetaCache::readIndex(const QString& indexFile, const QSet<QString>& bases)
{
    LoadedIndex loaded;
    QFile file(indexFile);
    if (!file.open(QIODevice::ReadOnly))
        return loaded;
    const auto root = Json::requireObject(file.readAll(), QStringLiteral("HttpMetaCache"));
    if (!root) {
        loaded.error = root.error();
        return loaded;
    }
    if (root->value(QLatin1String("version")).toString() != QLatin1String("1"))
        return loaded;

    const QJsonArray array = root->value(QLatin1String("entries")).toArray();
    for (const QJsonValue& value : array) {
        auto entry = fromJson(value.toObject());
        if (!bases.contains(entry->baseId))
            continue;
        // This program never writes such a path; a changed file must not point outside the base.
        if (!isCleanRelativePath(entry->relativePath))
            continue;
        loaded.bases[entry->baseId].insert(entry->relativePath, std::move(entry));
    }
    return loaded;
}

void HttpMetaCache::Load()
{
    if (m_indexFile.isEmpty())
        return;
    // A second call first takes in the earlier result, which would otherwise be lost with the
    // replaced future.
    waitForLoad();
    const auto keys = m_entries.keys();
    const QSet<QString> bases(keys.cbegin(), keys.cend());
    // Parsed on a worker thread, so that start-up goes on; every use of the index waits for it.
    m_pendingLoad = QtConcurrent::run(&HttpMetaCache::readIndex, m_indexFile, bases);
    m_loading = true;
}

void HttpMetaCache::waitForLoad()
{
    // Neither this flag nor the map has a lock, so the index is to be used from one thread.
    if (!m_loading)
        return;
    m_loading = false;
    // Blocks until the worker is done, then moves the result out.
    LoadedIndex loaded = m_pendingLoad.takeResult();
    m_pendingLoad = {};
    if (!loaded.error.isEmpty())
        qCritical().noquote() << loaded.error;
    for (auto it = loaded.bases.begin(); it != loaded.bases.end(); ++it) {
        // readIndex returns only bases registered before the load, so this finds an existing map
        // with its folder set.
        auto& entries = m_entries[it.key()].entries;
        if (entries.isEmpty()) {
            entries.swap(it.value());
            continue;
        }
        // What the file holds replaces what was there before the load.
        for (auto entry = it->begin(); entry != it->end(); ++entry)
            entries.insert(entry.key(), entry.value());
    }
}

void HttpMetaCache::SaveNow()
{
    if (m_indexFile.isEmpty())
        return;
    // Never write an index that is missing what the file held.
    waitForLoad();
    qCDebug(taskHttpMetaCacheLogC) << "Saving metacache with" << m_entries.size() << "entries";

    // Stale entries are counted too, as the number only sizes the buffer.
    qsizetype count = 0;
    for (const auto& base : std::as_const(m_entries))
        count += base.entries.size();
    QByteArray document;
    // About what one entry takes, so that the text is rarely moved while it grows.
    document.reserve(count * 420 + 64);
    document += "{\n    \"entries\": [";
    bool first = true;
    for (const auto& base : std::as_const(m_entries)) {
        for (const auto& entry : base.entries) {
            if (!entry || entry->stale)
                continue;
            // The comma goes before each entry but the first, so skipped entries leave no stray
            // one.
            document += first ? "\n        " : ",\n        ";
            first = false;
            appendEntry(document, *entry);
        }
    }
    // readIndex ignores a file whose version is not exactly this text.
    document += "\n    ],\n    \"version\": \"1\"\n}\n";
    if (auto written = FS::write(m_indexFile, document); !written)
        qCWarning(taskHttpMetaCacheLogC) << "Error writing cache:" << written.error();
}
