#include "net/HttpMetaCache.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include "net/NetLogging.h"
#include "utils/Json.h"

namespace {

constexpr int saveDelayMs = 30000;

// Control characters, characters that cannot be printed and those forbidden in file names on some systems.
QString removeInvalidPathChars(QString path, QChar replacement)
{
    static const QString forbidden = QStringLiteral("<>:\"|?*");
    for (QChar& c : path) {
        if (c.category() == QChar::Other_Control || !c.isPrint() || forbidden.contains(c))
            c = replacement;
    }
    return path;
}

bool deleteContents(const QString& folder)
{
    bool ok = true;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const bool removed = info.isDir() && !info.isSymLink() ? QDir(info.filePath()).removeRecursively() : QFile::remove(info.filePath());
        if (!removed) {
            qWarning() << "Failed to remove" << info.filePath();
            ok = false;
        }
    }
    return ok;
}

QJsonObject toJson(const MetaEntry& entry)
{
    QJsonObject object;
    Json::writeString(object, QStringLiteral("base"), entry.baseId);
    Json::writeString(object, QStringLiteral("path"), entry.relativePath);
    Json::writeString(object, QStringLiteral("md5sum"), entry.md5sum);
    Json::writeString(object, QStringLiteral("etag"), entry.etag);
    object.insert(QStringLiteral("last_changed_timestamp"), double(entry.localChangedTimestamp));
    Json::writeString(object, QStringLiteral("remote_changed_timestamp"), entry.remoteChangedTimestamp);
    if (entry.eternal) {
        object.insert(QStringLiteral("eternal"), true);
    } else {
        object.insert(QStringLiteral("current_age"), double(entry.currentAge));
        object.insert(QStringLiteral("max_age"), double(entry.maxAge));
        object.insert(QStringLiteral("last_refresh"), double(entry.lastRefresh));
    }
    return object;
}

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
    return m_entries.value(base).basePath;
}

QString HttpMetaCache::cleanRelativePath(const QString& path)
{
    // Resolved as names below the base: "." and empty parts vanish, ".." only climbs inside it.
    QStringList kept;
    for (const QString& part : removeInvalidPathChars(path, QLatin1Char('-')).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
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
    auto entry = std::make_shared<MetaEntry>();
    entry->baseId = base;
    entry->basePath = getBasePath(base);
    entry->relativePath = cleanRelativePath(path);
    entry->stale = true;
    return entry;
}

MetaEntry::Ptr HttpMetaCache::getEntry(const QString& base, const QString& path) const
{
    const auto baseIt = m_entries.constFind(base);
    if (baseIt == m_entries.cend())
        return nullptr;
    return baseIt->entries.value(path);
}

MetaEntry::Ptr HttpMetaCache::resolveEntry(const QString& base, const QString& path, const QString& expectedETag)
{
    const QString cleanPath = cleanRelativePath(path);
    const auto baseIt = m_entries.find(base);
    if (baseIt == m_entries.end())
        return staleEntry(base, cleanPath);
    auto& entries = baseIt->entries;
    const auto it = entries.find(cleanPath);
    if (it == entries.end())
        return staleEntry(base, cleanPath);
    const MetaEntry::Ptr entry = it.value();
    auto removed = [&] {
        entries.erase(it);
        return staleEntry(base, cleanPath);
    };

    const QFileInfo info(QDir::cleanPath(baseIt->basePath + QLatin1Char('/') + cleanPath));
    if (!info.isFile() || !info.isReadable())
        return removed();
    if (!expectedETag.isEmpty() && expectedETag != entry->etag)
        return removed();

    const qint64 fileTime = info.lastModified().toMSecsSinceEpoch();
    if (fileTime != entry->localChangedTimestamp) {
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning() << "Failed to open file" << file.fileName() << "for reading:" << file.errorString();
            return staleEntry(base, cleanPath);
        }
        QCryptographicHash hash(QCryptographicHash::Md5);
        hash.addData(&file);
        if (QString::fromLatin1(hash.result().toHex()) != entry->md5sum)
            return removed();
        entry->localChangedTimestamp = fileTime;
        SaveEventually();
    }

    const qint64 now = QDateTime::currentSecsSinceEpoch();
    if (!entry->eternal && entry->currentAge >= entry->lastRefresh + entry->maxAge - now) {
        qCWarning(taskNetLogC) << "[HttpMetaCache]"
                               << "Removing cache entry because of old age!";
        return removed();
    }

    entry->basePath = baseIt->basePath;
    return entry;
}

bool HttpMetaCache::updateEntry(MetaEntry::Ptr entry)
{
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
    if (cleanRelativePath(entry->relativePath) != entry->relativePath) {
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
    entry->stale = true;
    SaveEventually();
    return true;
}

bool HttpMetaCache::evictAll()
{
    bool ok = true;
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        qCDebug(taskHttpMetaCacheLogC) << "Evicting base" << it.key();
        for (const auto& entry : std::as_const(it->entries)) {
            if (!entry) {
                qCWarning(taskHttpMetaCacheLogC) << "Unexpected missing cache entry";
                continue;
            }
            evictEntry(entry);
        }
        it->entries.clear();
        // A base folder that was never created holds nothing to delete.
        if (QFileInfo::exists(it->basePath) && !deleteContents(it->basePath))
            ok = false;
    }
    return ok;
}

void HttpMetaCache::SaveEventually()
{
    m_saveTimer.stop();
    m_saveTimer.start(saveDelayMs);
}

void HttpMetaCache::Load()
{
    if (m_indexFile.isEmpty())
        return;
    QFile file(m_indexFile);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const auto root = Json::requireObject(file.readAll(), QStringLiteral("HttpMetaCache"));
    if (!root) {
        qCritical().noquote() << root.error();
        return;
    }
    if (root->value(QLatin1String("version")).toString() != QLatin1String("1"))
        return;

    const QJsonArray array = root->value(QLatin1String("entries")).toArray();
    for (const QJsonValue& value : array) {
        auto entry = fromJson(value.toObject());
        const auto baseIt = m_entries.find(entry->baseId);
        if (baseIt == m_entries.end())
            continue;
        // This program never writes such a path; a changed file must not point outside the base.
        if (cleanRelativePath(entry->relativePath) != entry->relativePath)
            continue;
        baseIt->entries.insert(entry->relativePath, std::move(entry));
    }
}

void HttpMetaCache::SaveNow()
{
    if (m_indexFile.isEmpty())
        return;
    qCDebug(taskHttpMetaCacheLogC) << "Saving metacache with" << m_entries.size() << "entries";

    QJsonArray entries;
    for (const auto& base : std::as_const(m_entries)) {
        for (const auto& entry : base.entries) {
            if (entry && !entry->stale)
                entries.append(toJson(*entry));
        }
    }
    QJsonObject root;
    root.insert(QStringLiteral("version"), QStringLiteral("1"));
    root.insert(QStringLiteral("entries"), entries);
    if (auto written = Json::write(root, m_indexFile); !written)
        qCWarning(taskHttpMetaCacheLogC) << "Error writing cache:" << written.error();
}
