/*
 * Holds one entry of a pack profile, whose content comes either from a metadata version or from a
 * custom file. The other methods get that content through getVersionFile, while the cached name,
 * version, requirements and conflicts answer without it. Changing the version may leave the
 * component unloaded until waitLoadMeta fetches the new one and refreshes the cache. customize and
 * revert switch between the two sources. The parent profile supplies the metadata index, the patch
 * path and the runtime context, so it must outlive the component's use of them.
 */
#include "components/Component.h"

#include "components/PackProfile.h"
#include "components/ProfileUtils.h"
#include "filesystem/FileOps.h"
#include "filesystem/Paths.h"
#include "meta/Index.h"
#include "meta/Version.h"
#include "meta/VersionList.h"
#include "versionfiles/LaunchProfile.h"
#include "versionfiles/OneSixVersionFormat.h"

#include <QFileInfo>

namespace {

PatchProblem illegalUidProblem()
{
    return {ProblemSeverity::Error, QStringLiteral("The component's 'uid' contains illegal characters! This can cause security issues.")};
}

}  // namespace

Component::Component(PackProfile* parent, const QString& uid) : m_parent(parent), m_uid(uid) {}

// The file must not be null, as its name and version are read at once. The component starts out
// loaded and custom; requirements and conflicts stay uncached until updateCachedData runs.
Component::Component(PackProfile* parent, const QString& uid, const VersionFile::Ptr& file)
    : m_parent(parent), m_uid(uid), m_cachedName(file->name), m_cachedVersion(file->version), m_file(file), m_loaded(true)
{
}

Component::~Component() = default;

void Component::applyTo(LaunchProfile* profile) const
{
    if (!isEnabled())
        return;
    // An illegal uid is treated like missing content: nothing is applied, and the profile gets the
    // severity, which is Error in both cases.
    const VersionFile::Ptr file = hasValidUid() ? getVersionFile() : nullptr;
    if (file)
        file->applyTo(profile, m_parent->runtimeContext());
    else
        profile->applyProblemSeverity(getProblemSeverity());
}

bool Component::isEnabled() const
{
    // An important or dependency-only component counts as enabled even while m_disabled is set.
    return m_important || m_dependencyOnly || !m_disabled;
}

bool Component::canBeDisabled() const
{
    return !m_important && !m_dependencyOnly;
}

bool Component::isRemovable() const
{
    // Unlike canBeDisabled, this ignores the dependency flag: a dependency-only component can be
    // removed but not disabled.
    return !m_important;
}

bool Component::isMoveable() const
{
    return true;
}

bool Component::isCustom() const
{
    return m_file != nullptr;
}

bool Component::isCustomizable() const
{
    // There must be loaded metadata to copy from, so a component that is already custom gives
    // false once its metadata version is dropped.
    return m_metaVersion && m_metaVersion->data();
}

bool Component::isRevertible() const
{
    // Reverting needs something to go back to, so a custom component whose uid the index does not
    // know stays custom.
    const Meta::Index* index = m_parent->metadataIndex();
    return m_file && index && index->hasUid(m_uid);
}

bool Component::isVersionChangeable() const
{
    Meta::Index* index = m_parent->metadataIndex();
    return index && index->hasUid(m_uid) && index->get(m_uid)->count() > 0;
}

bool Component::hasValidUid() const
{
    return OneSixVersionFormat::isValidUid(m_uid);
}

QString Component::getID() const
{
    return m_uid;
}

QString Component::getName() const
{
    return m_cachedName.isEmpty() ? m_uid : m_cachedName;
}

QString Component::getVersion() const
{
    return m_cachedVersion;
}

QString Component::getRequestedVersion() const
{
    return m_version;
}

bool Component::isImportant() const
{
    return m_important;
}

bool Component::isDependencyOnly() const
{
    return m_dependencyOnly;
}

bool Component::isLoaded() const
{
    return m_loaded;
}

bool Component::isCachedVolatile() const
{
    return m_cachedVolatile;
}

Meta::RequireSet Component::getCachedRequires() const
{
    return m_cachedRequires;
}

Meta::RequireSet Component::getCachedConflicts() const
{
    return m_cachedConflicts;
}

QString Component::getFilename() const
{
    return m_parent->patchFilePathForUid(m_uid);
}

std::shared_ptr<Meta::Version> Component::getMeta() const
{
    return m_metaVersion;
}

VersionFile::Ptr Component::getVersionFile() const
{
    // Metadata takes precedence: while a metadata version is set, its data is the answer even if
    // that is null, and m_file is not consulted.
    if (m_metaVersion)
        return m_metaVersion->data();
    return m_file;
}

std::shared_ptr<Meta::VersionList> Component::getVersionList() const
{
    Meta::Index* index = m_parent->metadataIndex();
    if (!index || !hasValidUid() || !index->hasUid(m_uid))
        return nullptr;
    return index->get(m_uid);
}

QDateTime Component::getReleaseDateTime() const
{
    if (m_metaVersion)
        return m_metaVersion->time();
    if (m_file)
        return m_file->releaseTime;
    // Without any content the current time stands in, so two calls can give different results.
    return QDateTime::currentDateTime();
}

int Component::getOrder() const
{
    // An order set by hand wins over the file's, even when it is 0; that is why a separate flag
    // records it.
    if (m_orderOverride)
        return m_order;
    if (const VersionFile::Ptr file = getVersionFile())
        return file->order;
    return 0;
}

void Component::setOrder(int order)
{
    m_orderOverride = true;
    m_order = order;
}

bool Component::setEnabled(bool state)
{
    // A component that cannot be disabled ends up with the flag cleared whatever was asked. The
    // result tells whether the stored flag changed, not whether the request was met: disabling an
    // important component whose flag is clear gives false.
    const bool disabled = canBeDisabled() ? !state : false;
    if (disabled == m_disabled)
        return false;
    m_disabled = disabled;
    emit dataChanged();
    return true;
}

void Component::setImportant(bool state)
{
    if (state == m_important)
        return;
    // m_disabled is left as it is, so a component disabled earlier is disabled again once it stops
    // being important.
    m_important = state;
    emit dataChanged();
}

std::shared_ptr<Meta::Version> Component::loadedMetaVersion(const QString& version) const
{
    Meta::Index* index = m_parent->metadataIndex();
    if (!index || !hasValidUid())
        return nullptr;
    auto metaVersion = index->get(m_uid, version);
    // Only a version that is already loaded is taken; fetching is left to waitLoadMeta.
    return metaVersion->isLoaded() ? metaVersion : nullptr;
}

void Component::setVersion(const QString& version)
{
    if (version == m_version)
        return;
    m_version = version;
    // A custom component keeps its file and only notes the new request. One not loaded yet needs
    // no more either, since waitLoadMeta reads m_version later.
    if (m_loaded && !m_file) {
        // Set by hand because updateCachedData cannot supply the version when the new metadata is
        // not loaded.
        m_cachedVersion = version;
        m_metaVersion = loadedMetaVersion(version);
        if (!m_metaVersion)
            m_loaded = false;
        updateCachedData();
    }
    emit dataChanged();
}

void Component::waitLoadMeta()
{
    if (m_loaded)
        return;
    if (!m_metaVersion || !m_metaVersion->isLoaded()) {
        Meta::Index* index = m_parent->metadataIndex();
        // Returning before m_loaded is set lets a later call try again once there is an index.
        if (!index || !hasValidUid())
            return;
        m_metaVersion = index->getLoadedVersion(m_uid, m_version);
    }
    m_loaded = true;
    updateCachedData();
}

void Component::updateCachedData()
{
    const VersionFile::Ptr file = getVersionFile();
    // Without content the requirements and conflicts are dropped, as they may belong to another
    // version; the cached name and version stay for display.
    if (!file) {
        m_cachedRequires.clear();
        m_cachedConflicts.clear();
        emit dataChanged();
        return;
    }
    bool changed = false;
    // The caller passes the result of the comparison because the two sets need deepCompare, while
    // the plain values use "==".
    auto take = [&changed](auto& cached, const auto& value, bool same) {
        if (same)
            return;
        cached = value;
        changed = true;
    };
    take(m_cachedName, file->name, m_cachedName == file->name);
    take(m_cachedVersion, file->version, m_cachedVersion == file->version);
    take(m_cachedVolatile, file->isVolatile, m_cachedVolatile == file->isVolatile);
    take(m_cachedRequires, file->requirements, deepCompare(m_cachedRequires, file->requirements));
    take(m_cachedConflicts, file->conflicts, deepCompare(m_cachedConflicts, file->conflicts));
    // One signal covers all changed fields, and listeners hear nothing when the content matches
    // the cache.
    if (changed)
        emit dataChanged();
}

bool Component::customize()
{
    if (m_file)
        return false;
    const QString path = getFilename();
    const VersionFile::Ptr file = getVersionFile();
    // The steps run from left to right and stop at the first failure: the folder must exist before
    // the file is written. Members change only after the write succeeded, so a failure leaves the
    // component on its metadata.
    if (!file || path.isEmpty() || !FS::ensureFilePathExists(path) ||
        !ProfileUtils::saveJsonFile(OneSixVersionFormat::versionFileToJson(file), path))
        return false;
    m_file = file;
    // Without this reset getVersionFile would go on answering from the metadata instead of the
    // custom file.
    m_metaVersion.reset();
    emit dataChanged();
    return true;
}

bool Component::revert()
{
    // A component that is not custom is already in the wanted state, so this is a success, whereas
    // customize gives false for one that is already custom.
    if (!m_file)
        return true;
    const QString path = getFilename();
    // A patch file that is already gone is no obstacle. One that cannot be deleted stops the
    // revert while the component is still custom, so disk and memory agree.
    if (!path.isEmpty() && QFileInfo::exists(path) && !FS::deletePath(path))
        return false;
    m_file.reset();
    m_metaVersion = loadedMetaVersion(m_version);
    // The requested version is not at hand; clearing the flag makes the next waitLoadMeta fetch
    // it.
    if (!m_metaVersion)
        m_loaded = false;
    emit dataChanged();
    return true;
}

QList<PatchProblem> Component::getProblems() const
{
    QList<PatchProblem> problems;
    if (!hasValidUid())
        problems.append(illegalUidProblem());
    const VersionFile::Ptr file = getVersionFile();
    if (!file) {
        problems.append({ProblemSeverity::Error, QStringLiteral("Patch is not loaded yet.")});
        return problems;
    }
    // The uid problem comes first, then those of the file, then those added to the component.
    return problems + file->getProblems() + m_componentProblems;
}

ProblemSeverity Component::getProblemSeverity() const
{
    const VersionFile::Ptr file = getVersionFile();
    if (!file || !hasValidUid())
        return ProblemSeverity::Error;
    return std::max(file->getProblemSeverity(), m_componentProblemSeverity);
}

void Component::addComponentProblem(ProblemSeverity severity, const QString& description)
{
    // Keeps a running maximum, so a Warning added after an Error leaves Error standing. It can
    // only fall again through resetComponentProblems.
    m_componentProblemSeverity = std::max(m_componentProblemSeverity, severity);
    m_componentProblems.append({severity, description});
    emit dataChanged();
}

void Component::resetComponentProblems()
{
    m_componentProblems.clear();
    m_componentProblemSeverity = ProblemSeverity::None;
    emit dataChanged();
}

UpdateAction Component::getUpdateAction() const
{
    return m_updateAction;
}

void Component::setUpdateAction(const UpdateAction& action)
{
    m_updateAction = action;
}

void Component::clearUpdateAction()
{
    // The empty alternative of the variant means that no action is waiting.
    m_updateAction = std::monostate{};
}

bool deepCompare(const Meta::RequireSet& a, const Meta::RequireSet& b)
{
    // With equal sizes and no duplicates in a set, finding each element of a in b is enough; b
    // needs no second pass.
    if (a.size() != b.size())
        return false;
    for (const Meta::Require& requirement : a) {
        const auto other = b.find(requirement);
        // find goes by the set's own idea of a match, so the fields are compared one by one: the
        // same uid with equals "1" in one set and "2" in the other counts as different.
        if (other == b.end() || other->uid != requirement.uid || other->equals != requirement.equals ||
            other->suggests != requirement.suggests)
            return false;
    }
    return true;
}

QDebug operator<<(QDebug debug, const Component& component)
{
    // Restores the caller's stream settings on return, so nospace and noquote do not affect what
    // is logged next.
    QDebugStateSaver saver(debug);
    debug.nospace().noquote() << "Component(" << component.getID() << " : " << component.getVersion() << ")";
    return debug;
}
