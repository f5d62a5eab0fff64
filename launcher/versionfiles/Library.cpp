/*
 * Works out where a library's file lies and what must be fetched to put it there. The rules and
 * the native map first decide whether the library applies to a platform. The coordinate, with a
 * native classifier filled in where needed, then gives a path below the store, and both
 * getApplicableFiles and plannedDownloads start from that path, so launch and download agree on
 * the file. getDownloads compares the plan with the cache and makes requests for what is stale.
 * Local libraries branch off to a folder of the instance and are never fetched.
 */
#include "versionfiles/Library.h"

#include "filesystem/Paths.h"
#include "net/ChecksumValidator.h"
#include "net/HttpMetaCache.h"
#include "versionfiles/VendorAddresses.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace {

// Stands for "32" or "64" in classifiers, store paths and addresses.
const QString archPlaceholder = QStringLiteral("${arch}");

// Gives "c.jar" for "a/b/c.jar", and the whole text when it holds no slash.
QString lastElement(const QString& path)
{
    return path.section(u'/', -1);
}

// Takes the text by value because replace changes it in place; text without the placeholder comes
// back unchanged.
QString withArch(QString text, const QString& bits)
{
    return text.replace(archPlaceholder, bits);
}

}  // namespace

// Copies field by field, so a new member that launches or downloads depend on has to be added
// here, or launch profiles lose it.
Library::Ptr Library::limitedCopy(const Library& library)
{
    auto copy = std::make_shared<Library>(library.m_name);
    copy->m_url = library.m_url;
    copy->m_hint = library.m_hint;
    copy->m_absoluteUrl = library.m_absoluteUrl;
    copy->m_exclude = library.m_exclude;
    copy->m_natives = library.m_natives;
    copy->m_rules = library.m_rules;
    copy->m_storagePrefix = library.m_storagePrefix;
    copy->m_filename = library.m_filename;
    copy->m_downloads = library.m_downloads;
    return copy;
}

QString Library::storagePrefix() const
{
    return m_storagePrefix.isEmpty() ? defaultStoragePrefix() : m_storagePrefix;
}

QString Library::defaultStoragePrefix()
{
    return QStringLiteral("libraries/");
}

bool Library::isActive(const RuntimeContext& context) const
{
    bool allowed = true;
    if (!m_rules.isEmpty()) {
        // Rules narrow down from nothing: at least one must allow the library on this platform.
        Rule::Action verdict = Rule::Disallow;
        // The last rule that decides wins. With "allow everywhere" followed by "disallow on this
        // system", the verdict goes from Allow to Disallow; in the reverse order the library would
        // be active.
        for (const Rule& rule : m_rules) {
            const Rule::Action action = rule.apply(context);
            if (action != Rule::Undecided)
                verdict = action;
        }
        allowed = verdict == Rule::Allow;
    }
    if (!isNative())
        return allowed;
    // Passing the rules is not enough for a native library: it also needs a classifier for this
    // platform.
    return allowed && !getCompatibleNative(context).isNull();
}

QString Library::getCompatibleNative(const RuntimeContext& context) const
{
    // The entry for the full platform key is preferred over the one for the system name alone.
    const auto exact = m_natives.constFind(context.platformKey());
    if (exact != m_natives.cend())
        return *exact;
    // An entry naming just the system counts only for legacy architectures. On others the lookup
    // ends in null text, which makes a native library inactive.
    if (context.isLegacyArchitecture()) {
        const auto bySystem = m_natives.constFind(context.system);
        if (bySystem != m_natives.cend())
            return *bySystem;
    }
    return QString();
}

GradleSpecifier Library::effectiveName(const RuntimeContext& context) const
{
    if (!isNative())
        return m_name;
    const QString native = getCompatibleNative(context);
    // A native library without a match still gets a classifier, so its name cannot be mistaken for
    // that of the plain Java jar.
    return m_name.withClassifier(native.isNull() ? QStringLiteral("INVALID") : native);
}

QString Library::storageSuffix(const RuntimeContext& context) const
{
    return effectiveName(context).toPath(m_filename);
}

QString Library::filename(const RuntimeContext& context) const
{
    if (!m_filename.isEmpty())
        return m_filename;
    return effectiveName(context).fileName();
}

QString Library::displayName(const RuntimeContext& context) const
{
    if (!m_displayName.isEmpty())
        return m_displayName;
    return filename(context);
}

// Needs a path whose "${arch}" is already filled in, as the callers take care to do.
QString Library::actualPath(const QString& storagePath, const QString& localFolder) const
{
    // Cleaned the way the download cache cleans its entries' paths, so a downloaded file lies where it is looked for.
    const QString joined = FS::PathCombine(storagePrefix(), FS::RemoveInvalidPathChars(storagePath));
    // Local files lie flat in the folder: for "libraries/g/a/1/a-1.jar" only "a-1.jar" is looked
    // up there. Without a folder the path falls through to the store.
    if (isLocal() && !localFolder.isEmpty())
        return QDir::cleanPath(QDir(localFolder).absoluteFilePath(lastElement(joined)));
    // The store prefix is relative, so the result depends on the working directory of the process.
    return QDir::cleanPath(QDir::current().absoluteFilePath(joined));
}

void Library::getApplicableFiles(const RuntimeContext& context,
                                 QStringList& jarFiles,
                                 QStringList& nativeFiles,
                                 QStringList& nativeFiles32,
                                 QStringList& nativeFiles64,
                                 const QString& localFolder) const
{
    const QString suffix = storageSuffix(context);
    if (suffix.isNull())
        return;
    if (!isNative()) {
        jarFiles.append(actualPath(suffix, localFolder));
    } else if (suffix.contains(archPlaceholder)) {
        // The bitness is not chosen here. Both paths are reported and the caller picks the list
        // that fits its Java.
        nativeFiles32.append(actualPath(withArch(suffix, QStringLiteral("32")), localFolder));
        nativeFiles64.append(actualPath(withArch(suffix, QStringLiteral("64")), localFolder));
    } else {
        nativeFiles.append(actualPath(suffix, localFolder));
    }
}

QList<Library::PlannedDownload> Library::plannedDownloads(const RuntimeContext& context,
                                                          QStringList& missingLocalFiles,
                                                          const QString& localFolder) const
{
    QList<PlannedDownload> result;
    const QString suffix = storageSuffix(context);
    if (suffix.isNull())
        return result;

    // All branches below add files through this helper, so the handling of local libraries sits in
    // one place. A local file is checked for existence and then either reported as missing or
    // passed over.
    auto add = [&](const QString& storage, const QString& url, const QString& sha1, qint64 size = 0) {
        if (isLocal()) {
            const QString local = QDir(localFolder).filePath(lastElement(storage));
            if (!QFileInfo::exists(local))
                missingLocalFiles.append(local);
            return;
        }
        result.append({storage, url, sha1, size});
    };

    // A downloads record outranks the address fields: once it exists, url and absoluteUrl are not
    // used, even when the record names no file.
    if (m_downloads && !isNative()) {
        if (m_downloads->artifact)
            add(suffix, m_downloads->artifact->url, m_downloads->artifact->sha1, m_downloads->artifact->size);
        else
            qDebug() << "Ignoring java library" << m_name.serialize() << "because it has no artifact";
        return result;
    }
    if (m_downloads) {
        const QString native = getCompatibleNative(context);
        if (native.isNull()) {
            qDebug() << "Ignoring native library" << m_name.serialize() << "because it has no classifier for current OS";
            return result;
        }
        // A classifier missing from the record, or present with a null entry, adds nothing and is
        // no error.
        auto addClassifier = [&](const QString& classifier, const QString& storage) {
            const auto found = m_downloads->classifiers.constFind(classifier);
            if (found != m_downloads->classifiers.cend() && *found)
                add(storage, (*found)->url, (*found)->sha1, (*found)->size);
        };
        // The classifier "natives-${arch}" is looked up as "natives-32" and "natives-64", and each
        // hit is stored under the path with the same bitness. Both are planned whatever Java is in
        // use.
        if (native.contains(archPlaceholder)) {
            for (const QString& bits : {QStringLiteral("32"), QStringLiteral("64")})
                addClassifier(withArch(native, bits), withArch(suffix, bits));
        } else {
            addClassifier(native, suffix);
        }
        return result;
    }

    // The repository address is completed with a slash when it lacks one: "repo" and "g/a.jar"
    // give "repo/g/a.jar", and so does "repo/".
    QString address;
    if (!m_absoluteUrl.isEmpty())
        address = m_absoluteUrl;
    else if (m_url.isEmpty())
        address = VendorAddresses::libraryBase() + suffix;
    else
        address = m_url + (m_url.endsWith(u'/') ? QString() : QStringLiteral("/")) + suffix;
    // Nothing is known about these files but the address. The empty checksum and the size of 0
    // switch off the matching checks in getDownloads.
    if (suffix.contains(archPlaceholder)) {
        add(withArch(suffix, QStringLiteral("32")), withArch(address, QStringLiteral("32")), QString());
        add(withArch(suffix, QStringLiteral("64")), withArch(address, QStringLiteral("64")), QString());
    } else {
        add(suffix, address, QString());
    }
    return result;
}

QList<Net::Request::Ptr> Library::getDownloads(const RuntimeContext& context,
                                               HttpMetaCache* cache,
                                               QStringList& missingLocalFiles,
                                               const QString& localFolder) const
{
    QList<Net::Request::Ptr> requests;
    // Planned before the cache is looked at, so missing local files are reported even without a
    // cache.
    const QList<PlannedDownload> planned = plannedDownloads(context, missingLocalFiles, localFolder);
    if (!cache) {
        if (!planned.isEmpty())
            qWarning() << "No download cache for the files of" << m_name.serialize();
        return requests;
    }
    for (const PlannedDownload& download : planned) {
        MetaEntry::Ptr entry = cache->resolveEntry(QStringLiteral("libraries"), download.storagePath);
        if (isAlwaysStale())
            entry->stale = true;
        // A file cut short or replaced behind the cache's back while keeping its time shows in its size.
        // It is fetched whole: the server's "not modified" would keep the damaged file.
        if (!entry->stale && download.size > 0 && QFileInfo(entry->getFullPath()).size() != download.size) {
            // A missing file has size 0 and so lands here too when the expected size is known.
            entry->stale = true;
            entry->etag.clear();
            entry->remoteChangedTimestamp.clear();
        }
        // The entry is current, so no request is made and the returned list can be shorter than
        // the plan.
        if (!entry->stale)
            continue;
        Net::Request::Options options = Net::Request::Option::EternalCacheEntry | Net::Request::Option::ApiHeaders;
        if (isAlwaysStale())
            options |= Net::Request::Option::SucceedWithLocalData;
        auto request = Net::Request::makeCached(QUrl(download.url, QUrl::TolerantMode), entry, options);
        // Without a checksum the request goes out with no validator added here.
        if (!download.sha1.isEmpty()) {
            request->addValidator(new Net::ChecksumValidator(QCryptographicHash::Sha1, download.sha1));
            qDebug() << "Checksummed Download for:" << m_name.serialize() << "storage:" << download.storagePath << "url:" << download.url
                     << "expected sha1:" << download.sha1;
        } else {
            qDebug() << "Download for:" << m_name.serialize() << "storage:" << download.storagePath << "url:" << download.url;
        }
        requests.append(request);
    }
    return requests;
}

int findLibraryByName(const QList<Library::Ptr>& list, const GradleSpecifier& coordinate)
{
    int found = -1;
    for (int i = 0; i < list.size(); ++i) {
        if (!list[i]->name().matchName(coordinate))
            continue;
        // With two matches neither can be preferred, so the result is the same as for no match.
        if (found != -1)
            return -1;
        found = i;
    }
    return found;
}
