/*
 * Derives what a content entry is from its file name and its state on disk, then sorts, renames,
 * removes and checks it on that basis. Construction and setFile() both go through parseFile(), and
 * enable() returns there after a rename, so the entry's key follows the new name. Metadata arrives
 * separately through setMetadata() and, while present, supplies the name, version, homepage and
 * provider. updateIssues() depends on it too, so its result holds only until the metadata changes.
 */
#include "resources/Resource.h"

#include <QCoreApplication>
#include <QDebugStateSaver>
#include <QFile>

#include "components/GameInstance.h"
#include "components/PackProfile.h"
#include "filesystem/FileOps.h"
#include "filesystem/Links.h"
#include "filesystem/Paths.h"
#include "platforms/ProviderCapabilities.h"
#include "utils/StringUtils.h"
#include "utils/Version.h"

namespace {

const QString DisabledSuffix = QStringLiteral(".disabled");

// Suffixes tested in this order, letter case counting.
const std::pair<QString, ResourceType> TypeSuffixes[] = {
    {QStringLiteral(".zip"), ResourceType::ZIPFILE},
    {QStringLiteral(".jar"), ResourceType::ZIPFILE},
    {QStringLiteral(".nilmod"), ResourceType::ZIPFILE},
    {QStringLiteral(".litemod"), ResourceType::LITEMOD},
};

// A leading article does not count when sorting by name.
QString withoutArticle(QString name)
{
    // At least one space must follow the article, so "The Mod" sorts as "Mod" while "Theory" stays
    // whole.
    static const QRegularExpression article(QStringLiteral("^(?:the|teh) +"), QRegularExpression::CaseInsensitiveOption);
    return name.remove(article).trimmed();
}

int threeWay(auto a, auto b)
{
    return a > b ? 1 : (a < b ? -1 : 0);
}

}  // namespace

QDebug operator<<(QDebug debug, ResourceType type)
{
    // The copied QDebug shares the caller's stream; without the saver, noquote() would stay in
    // force for whatever the caller writes next.
    const QDebugStateSaver saver(debug);
    switch (type) {
        case ResourceType::ZIPFILE:
            return debug.noquote() << "ZIPFILE";
        case ResourceType::SINGLEFILE:
            return debug.noquote() << "SINGLEFILE";
        case ResourceType::FOLDER:
            return debug.noquote() << "FOLDER";
        case ResourceType::LITEMOD:
            return debug.noquote() << "LITEMOD";
        case ResourceType::UNKNOWN:
            break;
    }
    return debug.noquote() << "UNKNOWN";
}

QDebug operator<<(QDebug debug, ResourceStatus status)
{
    const QDebugStateSaver saver(debug);
    switch (status) {
        case ResourceStatus::INSTALLED:
            return debug.noquote() << "INSTALLED";
        case ResourceStatus::NOT_INSTALLED:
            return debug.noquote() << "NOT_INSTALLED";
        case ResourceStatus::NO_METADATA:
            return debug.noquote() << "NO_METADATA";
        case ResourceStatus::UNKNOWN:
            break;
    }
    return debug.noquote() << "UNKNOWN";
}

Resource::Resource(const QFileInfo& fileInfo) : m_file_info(fileInfo)
{
    parseFile();
}

void Resource::setFile(const QFileInfo& fileInfo)
{
    m_file_info = fileInfo;
    parseFile();
}

void Resource::parseFile()
{
    m_type = ResourceType::UNKNOWN;
    m_internal_id = m_file_info.fileName();
    // QFileInfo caches what it has read; without this, size and date could be those from before a
    // change.
    m_file_info.refresh();

    if (m_file_info.isDir()) {
        // Counts direct children only, and hidden ones are left out.
        const QDir folder(m_file_info.filePath(), QString(), QDir::NoSort, QDir::Files | QDir::Dirs | QDir::Drives | QDir::NoDotAndDotDot);
        m_size_info = folder.count();
        m_size_str = QStringLiteral("%1 %2").arg(m_size_info).arg(m_size_info == 1 ? QObject::tr("item") : QObject::tr("items"));
    } else {
        m_size_info = m_file_info.size();
        m_size_str = StringUtils::humanReadableFileSize(m_size_info, 1);
    }
    // Folders cannot be hard linked; their link count only counts their sub-folders.
    m_hardLinkCount = m_file_info.isFile() ? FS::hardLinkCount(m_file_info.absoluteFilePath()) : 0;

    // An entry that is neither folder nor file, such as a deleted one, keeps the UNKNOWN kind set
    // above and its previous display name.
    if (m_file_info.isDir()) {
        m_type = ResourceType::FOLDER;
        m_name = m_internal_id;
    } else if (m_file_info.isFile()) {
        QString name = m_internal_id;
        // The disabled suffix has to go first, or the kind's suffix would not be at the end:
        // "a.jar.disabled" becomes "a.jar", then a ZIPFILE named "a".
        if (name.endsWith(DisabledSuffix)) {
            name.chop(DisabledSuffix.size());
            m_enabled = false;
        }
        m_type = ResourceType::SINGLEFILE;
        for (const auto& [suffix, type] : TypeSuffixes) {
            if (name.endsWith(suffix)) {
                name.chop(suffix.size());
                m_type = type;
                break;
            }
        }
        m_name = name;
    }
    m_changed_date_time = m_file_info.lastModified();
}

void Resource::setMetadata(std::shared_ptr<Packwiz::V1::Mod>&& metadata)
{
    if (m_status == ResourceStatus::NO_METADATA)
        m_status = ResourceStatus::INSTALLED;
    m_metadata = std::move(metadata);
}

QString Resource::name() const
{
    return m_metadata ? m_metadata->name : m_name;
}

QString Resource::version() const
{
    return m_metadata ? m_metadata->versionNumber : QObject::tr("Unknown");
}

QString Resource::homepage() const
{
    return m_metadata ? ModPlatform::getMetaURL(m_metadata->provider, m_metadata->projectId) : QString();
}

QString Resource::provider() const
{
    return m_metadata ? ModPlatform::ProviderCapabilities::readableName(m_metadata->provider) : QObject::tr("Unknown");
}

int Resource::compare(const Resource& other, SortType type) const
{
    switch (type) {
        case SortType::NAME:
            return QString::compare(withoutArticle(name()), withoutArticle(other.name()), Qt::CaseInsensitive);
        case SortType::DATE:
            return threeWay(dateTime(), other.dateTime());
        case SortType::VERSION: {
            const auto order = Version(version()) <=> Version(other.version());
            return order > 0 ? 1 : (order < 0 ? -1 : 0);
        }
        case SortType::PROVIDER:
            return QString::compare(provider(), other.provider(), Qt::CaseInsensitive);
        case SortType::SIZE:
            // A folder's size is a count of entries and a file's is in bytes, so the two are not
            // compared: a folder of 900 entries sorts before a file of 1 byte. Two folders compare
            // by count.
            if (m_type != other.m_type && m_type == ResourceType::FOLDER)
                return -1;
            if (m_type != other.m_type && other.m_type == ResourceType::FOLDER)
                return 1;
            return threeWay(m_size_info, other.m_size_info);
        case SortType::FILE_NAME:
            return QString::localeAwareCompare(m_file_info.fileName(), other.m_file_info.fileName());
        // ENABLED and the keys not handled above end here; disabled entries sort before enabled
        // ones.
        default:
            return threeWay(enabled(), other.enabled());
    }
}

bool Resource::applyFilter(const QRegularExpression& filter) const
{
    return filter.match(name()).hasMatch() || filter.match(m_file_info.fileName()).hasMatch();
}

QPixmap Resource::icon(QSize) const
{
    return {};
}

QIcon Resource::fallbackIcon() const
{
    return {};
}

void Resource::loadIcon() {}

bool Resource::enable(EnableAction action)
{
    // parseFile() looks for the disabled suffix on files only, so a folder cannot be turned off by
    // renaming.
    if (m_type == ResourceType::UNKNOWN || m_type == ResourceType::FOLDER)
        return false;
    const bool enabling = action == EnableAction::TOGGLE ? !m_enabled : action == EnableAction::ENABLE;
    if (enabling == m_enabled)
        return false;

    const QString path = m_file_info.absoluteFilePath();
    QString target;
    if (enabling) {
        // Without the suffix, chopping would cut nine characters off the real name.
        if (!path.endsWith(DisabledSuffix))
            return false;
        target = path.chopped(DisabledSuffix.size());
    } else {
        target = path + DisabledSuffix;
        if (FS::entryExists(target))
            target = FS::getUniqueResourceName(target);
    }
    // QFile::rename() does not overwrite: if the enabled name is already taken, it fails and the
    // entry keeps its state.
    if (!QFile::rename(path, target))
        return false;
    setFile(QFileInfo(target));
    // parseFile() clears this flag for a disabled name but does not set it for an enabled one, so
    // enabling depends on this line.
    m_enabled = enabling;
    return true;
}

bool Resource::destroy(const QDir& indexDir, bool preserveMetadata, bool attemptTrash)
{
    // From here on the base valid() is false and enable() refuses, even if the removal below
    // fails.
    m_type = ResourceType::UNKNOWN;
    if (!preserveMetadata) {
        qDebug().noquote() << QStringLiteral("Destroying metadata for '%1' on purpose").arg(name());
        destroyMetadata(indexDir);
    }
    // The path of the entry itself: a link is removed, never what it points to.
    const QString path = m_file_info.absoluteFilePath();
    // When the trash does not take the entry, it is deleted for good.
    if (attemptTrash && FS::trash(path))
        return true;
    return FS::deletePath(path);
}

void Resource::destroyMetadata(const QDir& indexDir)
{
    if (m_metadata) {
        Packwiz::V1::deleteModIndex(indexDir, m_metadata->slug);
    } else {
        // A file found under this entry's name may belong to another entry (a mod's name comes from its
        // archive, and two mods can share one): only one that names this entry's file, or its enabled
        // name, goes.
        const QString named = Packwiz::V1::getIndexForMod(indexDir, name()).fileName;
        const QString own = m_file_info.fileName();
        // For the entry "a.jar.disabled", an index file naming "a.jar" is deleted, while one
        // naming "b.jar" stays.
        if (!named.isEmpty() && (named == own || named + DisabledSuffix == own))
            Packwiz::V1::deleteModIndex(indexDir, name());
    }
    m_metadata.reset();
}

void Resource::updateIssues(const GameInstance* instance)
{
    m_issues.clear();
    if (!m_metadata || !instance)
        return;
    const QString gameVersion = instance->getPackProfile()->getComponentVersion(QStringLiteral("net.minecraft"));
    // Metadata that lists no game versions raises no issue.
    if (!m_metadata->gameVersions.isEmpty() && !m_metadata->gameVersions.contains(gameVersion))
        m_issues.append(QT_TRANSLATE_NOOP("Resource", "Not marked as compatible with the instance's game version."));
}

QStringList Resource::issues() const
{
    QStringList result;
    // The stored pointers are string literals marked for translation, so they stay valid, and each
    // call translates them into the current language. The context must match the one given in
    // updateIssues().
    for (const char* issue : m_issues)
        result.append(QCoreApplication::translate("Resource", issue));
    return result;
}

bool Resource::isSymLinkUnder(const QString& instPath) const
{
    if (m_file_info.isSymLink())
        return true;
    // The canonical path is empty when the entry does not exist.
    const QString canonical = m_file_info.canonicalFilePath();
    if (canonical.isEmpty())
        return false;
    const QDir folder(instPath);
    // The two differ when a folder on the way is a link: seen from "/inst", with "mods" linked to
    // "/shared", "mods/a.jar" stands against "../shared/a.jar".
    return folder.relativeFilePath(m_file_info.absoluteFilePath()) != folder.relativeFilePath(canonical);
}
