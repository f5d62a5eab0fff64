#pragma once

#include "net/Request.h"
#include "versionfiles/GradleCoordinate.h"
#include "versionfiles/MojangDownloadInfo.h"
#include "versionfiles/Rule.h"
#include "versionfiles/RuntimeContext.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

class HttpMetaCache;

// One Java library of a version file: which file it is, where it lies on disk, whether it applies on a
// platform, and what has to be downloaded for it. Shared between version files and launch profiles.
class Library {
public:
    using Ptr = std::shared_ptr<Library>;

    // One file to fetch into the library store.
    struct PlannedDownload {
        QString storagePath;  // below the store, "/" separated
        QString url;
        QString sha1;     // hexadecimal; empty when the file has no known checksum
        qint64 size = 0;  // bytes; 0 when unknown
    };

    Library() = default;
    explicit Library(const GradleSpecifier& name) : m_name(name) {}

    // A new library with the same file and platform data, sharing the downloads record. The display name and
    // the flags that record what the file contained are not copied.
    static Ptr limitedCopy(const Library& library);

    const GradleSpecifier& name() const { return m_name; }
    void setName(const GradleSpecifier& name) { m_name = name; }
    // The coordinate's version.
    QString version() const { return m_name.version(); }

    // Base address of the Maven repository; empty means the vendor's library server.
    QString url() const { return m_url; }
    void setUrl(const QString& url) { m_url = url; }
    // Full download address; wins over url when non-empty.
    QString absoluteUrl() const { return m_absoluteUrl; }
    void setAbsoluteUrl(const QString& url) { m_absoluteUrl = url; }
    // File name used instead of the coordinate's.
    QString filenameOverride() const { return m_filename; }
    void setFilename(const QString& filename) { m_filename = filename; }
    QString displayNameOverride() const { return m_displayName; }
    void setDisplayName(const QString& displayName) { m_displayName = displayName; }
    // "local": supplied by the user inside the instance; "always-stale": fetched again on every plan.
    QString hint() const { return m_hint; }
    void setHint(const QString& hint) { m_hint = hint; }

    bool hasExtract() const { return m_hasExtract; }
    void setHasExtract(bool hasExtract) { m_hasExtract = hasExtract; }
    QStringList exclude() const { return m_exclude; }
    void setExclude(const QStringList& exclude) { m_exclude = exclude; }

    // Platform (system name or platform key) to the classifier of the native jar; may hold "${arch}".
    QMap<QString, QString> natives() const { return m_natives; }
    void setNatives(const QMap<QString, QString>& natives) { m_natives = natives; }
    bool isNative() const { return !m_natives.isEmpty(); }

    bool hasRules() const { return m_hasRules; }
    void setHasRules(bool hasRules) { m_hasRules = hasRules; }
    QList<Rule> rules() const { return m_rules; }
    void setRules(const QList<Rule>& rules) { m_rules = rules; }

    MojangLibraryDownloadInfo::Ptr downloads() const { return m_downloads; }
    void setDownloads(const MojangLibraryDownloadInfo::Ptr& downloads) { m_downloads = downloads; }

    bool isLocal() const { return m_hint == QLatin1String("local"); }
    bool isAlwaysStale() const { return m_hint == QLatin1String("always-stale"); }

    // The store folder, relative to the data directory.
    QString storagePrefix() const;
    void setStoragePrefix(const QString& prefix) { m_storagePrefix = prefix; }
    static QString defaultStoragePrefix();

    bool isActive(const RuntimeContext& context) const;
    // The native classifier for the platform as stored ("${arch}" included), or null text when there is none.
    QString getCompatibleNative(const RuntimeContext& context) const;

    // The file's path below the store; null when the coordinate or the file name cannot be a store path.
    QString storageSuffix(const RuntimeContext& context) const;
    QString filename(const RuntimeContext& context) const;
    QString displayName(const RuntimeContext& context) const;

    // Appends the absolute path of the library's file to the list its kind belongs in. A library without a
    // store path adds nothing.
    void getApplicableFiles(const RuntimeContext& context,
                            QStringList& jarFiles,
                            QStringList& nativeFiles,
                            QStringList& nativeFiles32,
                            QStringList& nativeFiles64,
                            const QString& localFolder) const;

    // The files to fetch for this platform, in order. A local library fetches nothing; each of its files that
    // is missing from localFolder is appended to missingLocalFiles instead.
    QList<PlannedDownload> plannedDownloads(const RuntimeContext& context,
                                            QStringList& missingLocalFiles,
                                            const QString& localFolder) const;
    // The requests of plannedDownloads into the download cache's "libraries" base, for the files that the
    // cache does not hold current: a file counts as current by what the cache remembers of it (its
    // modification time) and, where the library names one, its size; it is never hashed here. An
    // "always-stale" library is fetched every time, its file kept when the download fails.
    QList<Net::Request::Ptr> getDownloads(const RuntimeContext& context,
                                          HttpMetaCache* cache,
                                          QStringList& missingLocalFiles,
                                          const QString& localFolder) const;

private:
    GradleSpecifier effectiveName(const RuntimeContext& context) const;
    QString actualPath(const QString& storagePath, const QString& localFolder) const;

    GradleSpecifier m_name;
    QString m_url;
    QString m_absoluteUrl;
    QString m_filename;
    QString m_displayName;
    QString m_hint;
    QString m_storagePrefix;
    bool m_hasExtract = false;
    QStringList m_exclude;
    QMap<QString, QString> m_natives;
    bool m_hasRules = false;
    QList<Rule> m_rules;
    MojangLibraryDownloadInfo::Ptr m_downloads;
};

// The index of the only library with the coordinate's group, artifact and classifier; -1 when there is none
// or more than one.
int findLibraryByName(const QList<Library::Ptr>& list, const GradleSpecifier& coordinate);
