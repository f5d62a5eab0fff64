/*
 * Merges three sources into one view of a mod: the details parsed from its archive, the platform
 * metadata and the generic resource. The getters choose a source and fall back when it is empty or
 * absent, and compare() sorts by what they return, so a changed fallback also changes the sort
 * order. Details arrive after construction, and the requires counts are set from outside by the
 * folder model.
 */
#include "resources/Mod.h"

#include "platforms/IndexedVersion.h"
#include "platforms/ModrinthLoaders.h"
#include "resources/ModUtils.h"
#include "utils/Version.h"

namespace {

// Compares instead of subtracting, so large values cannot overflow the result.
int threeWay(auto a, auto b)
{
    return a > b ? 1 : (a < b ? -1 : 0);
}

// Position by position as versions; with equal positions the longer list sorts after.
int compareVersionLists(const QStringList& ours, const QStringList& theirs)
{
    // "1.20" against "1.20", "1.20.1" has one common position, which is equal, so the sizes 1 and
    // 2 decide and the shorter list sorts first. An empty list sorts before any other.
    const qsizetype common = std::min(ours.size(), theirs.size());
    for (qsizetype i = 0; i < common; ++i) {
        const auto order = Version(ours.at(i).trimmed()) <=> Version(theirs.at(i).trimmed());
        if (order != 0)
            return order > 0 ? 1 : -1;
    }
    return threeWay(ours.size(), theirs.size());
}

}  // namespace

Mod::Mod(const QFileInfo& file) : Resource(file)
{
    // suffix() is the part after the last dot, so "foo.jar.disabled" is disabled and "foo.jar" is
    // enabled.
    m_enabled = file.suffix() != QLatin1String("disabled");
    // As a child the cache follows the mod to the thread of the model that adopts it.
    m_iconCache.setParent(this);
    connect(&m_iconCache, &ResourceIconCache::iconLoaded, this, &Resource::iconChanged);
}

// The cache, a member, is destroyed, and so leaves the mod's children, before the mod deletes its children.
Mod::~Mod() = default;

void Mod::setDetails(const ModDetails& details)
{
    m_details = details;
}

// Both flags change together with the details, so the mod does not look resolved while it still
// holds the old ones.
void Mod::finishResolvingWithDetails(ModDetails&& details)
{
    m_is_resolving = false;
    m_is_resolved = true;
    m_details = std::move(details);
}

QString Mod::name() const
{
    return m_details.name.isEmpty() ? Resource::name() : m_details.name;
}

QString Mod::modId() const
{
    return m_details.modId.isEmpty() ? Resource::name() : m_details.modId;
}

bool Mod::valid() const
{
    return !m_details.modId.isEmpty();
}

QString Mod::version() const
{
    return m_details.version;
}

QString Mod::homepage() const
{
    const QString page = Resource::homepage();
    return page.isEmpty() ? m_details.homepage : page;
}

QStringList Mod::mcVersions() const
{
    return m_metadata ? m_metadata->gameVersions : QStringList();
}

QString Mod::mcVersionsString() const
{
    return mcVersions().join(QStringLiteral(", "));
}

QString Mod::side() const
{
    if (!m_metadata)
        return QStringLiteral("both");
    // No default case, so that a compiler can warn about a newly added side. NONE leaves the
    // switch and gives an empty text, unlike missing metadata, which reads as "both".
    switch (m_metadata->side) {
        case ModPlatform::Side::CLIENT:
            return QStringLiteral("client");
        case ModPlatform::Side::SERVER:
            return QStringLiteral("server");
        case ModPlatform::Side::BOTH:
            return QStringLiteral("both");
        case ModPlatform::Side::NONE:
            break;
    }
    return {};
}

QString Mod::loaders() const
{
    if (!m_metadata)
        return {};
    // The fixed order of the loader values, never the set's.
    QStringList names;
    for (const ModLoaderType loader : ModLoaderType::all()) {
        if (m_metadata->loaders.contains(loader))
            names.append(Modrinth::loaderName(loader));
    }
    return names.join(QStringLiteral(", "));
}

QString Mod::releaseType() const
{
    if (!m_metadata)
        return QStringLiteral("Unknown");
    return ModPlatform::indexedVersionTypeToString(m_metadata->releaseType);
}

int Mod::compare(const Resource& other, SortType type) const
{
    // Null when the other resource is not a mod; the base comparison then handles the pair.
    const auto* mod = qobject_cast<const Mod*>(&other);
    if (!mod)
        return Resource::compare(other, type);
    switch (type) {
        case SortType::SIDE:
            // Sorts by the shown text, so the order is alphabetical: empty, "both", "client",
            // "server".
            return QString::compare(side(), mod->side(), Qt::CaseInsensitive);
        case SortType::LOADERS:
            return QString::compare(loaders(), mod->loaders(), Qt::CaseInsensitive);
        case SortType::RELEASE_TYPE:
            return QString::compare(releaseType(), mod->releaseType(), Qt::CaseInsensitive);
        case SortType::MC_VERSIONS:
            return compareVersionLists(mcVersions(), mod->mcVersions());
        case SortType::REQUIRES:
            return threeWay(m_requiresCount, mod->m_requiresCount);
        case SortType::REQUIRED_BY:
            return threeWay(m_requiredByCount, mod->m_requiredByCount);
        default:
            return Resource::compare(other, type);
    }
}

bool Mod::applyFilter(const QRegularExpression& filter) const
{
    if (filter.match(description()).hasMatch())
        return true;
    for (const QString& author : m_details.authors) {
        if (filter.match(author).hasMatch())
            return true;
    }
    return Resource::applyFilter(filter);
}

QPixmap Mod::icon(QSize size) const
{
    return m_iconCache.icon(size);
}

QIcon Mod::fallbackIcon() const
{
    // A value of 0 means that no loader was recorded. A loader without an icon name also falls
    // through to the generic icon.
    if (m_details.loader.value() != 0) {
        if (const auto name = m_details.loader.icon())
            return QIcon::fromTheme(*name);
    }
    return QIcon::fromTheme(QStringLiteral("loadermods"));
}

void Mod::loadIcon()
{
    if (m_details.iconFile.isEmpty())
        return;
    // The reader captures copies instead of the mod itself, so it does not depend on the mod's
    // later state or lifetime.
    m_iconCache.loadIcon([type = type(), path = m_file_info.absoluteFilePath(), iconFile = m_details.iconFile] {
        return ModUtils::loadIconFile(type, path, iconFile);
    });
}
