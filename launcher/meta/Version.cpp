/*
 * Holds one version's facts and folds later readings into the same object. Setters for type, time
 * and requirements emit a signal, which the owning VersionList turns into row changes. The
 * recommended and volatile flags change silently, so whoever merges has to compare them itself.
 * Merging goes through those setters only when a value differs, so an identical reading causes no
 * signals.
 */
#include "meta/Version.h"

namespace Meta {

Version::Version(const QString& uid, const QString& version) : m_uid(uid), m_version(version) {}

QString Version::name() const
{
    return m_data ? m_data->name : m_uid;
}

QString Version::localFilename() const
{
    return m_uid + QLatin1Char('/') + m_version + QStringLiteral(".json");
}

bool Version::isLoaded() const
{
    return m_data && BaseEntity::isLoaded();
}

std::expected<void, QString> Version::parse(const QJsonObject& json)
{
    return parseVersion(json, this);
}

QDateTime Version::time() const
{
    return QDateTime::fromMSecsSinceEpoch(m_time * 1000, Qt::UTC);
}

void Version::setType(const QString& type)
{
    m_type = type;
    emit typeChanged();
}

void Version::setTime(qint64 seconds)
{
    m_time = seconds;
    emit timeChanged();
}

void Version::setRequires(const RequireSet& requirements, const RequireSet& conflicts)
{
    // Both sets are stored before the one signal, so a listener never sees new requirements beside
    // old conflicts.
    m_requires = requirements;
    m_conflicts = conflicts;
    emit requiresChanged();
}

void Version::mergeFromList(const Ptr& other)
{
    if (other->m_providesRecommendations)
        m_recommended = other->m_recommended;
    if (m_type != other->m_type)
        setType(other->m_type);
    if (m_time != other->m_time)
        setTime(other->m_time);
    // A changed required version of a dependency is a change, although the sets compare by uid only.
    const bool requiresDiffer = !sameRequirements(m_requires, other->m_requires);
    const bool conflictsDiffer = !sameRequirements(m_conflicts, other->m_conflicts);
    if (requiresDiffer || conflictsDiffer)
        setRequires(other->m_requires, other->m_conflicts);
    m_volatile = other->m_volatile;
    if (!other->expectedSha256().isEmpty())
        setSha256(other->expectedSha256());
}

void Version::merge(const Ptr& other)
{
    mergeFromList(other);
    // A list entry carries no version file and so cannot drop one already read. A replaced file
    // lives on for those who still hold its pointer.
    if (other->m_data)
        m_data = other->m_data;
}

Version::Ptr getBetterVersion(const Version::Ptr& a, const Version::Ptr& b)
{
    // With one side null the other wins, so a search can start from null; two nulls give null.
    if (!a)
        return b;
    if (!b)
        return a;
    // Two releases at 100 and 200 give the one at 200. A release at 100 against a snapshot at 200
    // gives the release, on either side.
    if (a->type() == b->type())
        return a->rawTime() > b->rawTime() ? a : b;
    return a->type() == QLatin1String("release") ? a : b;
}

bool sameRequirements(const RequireSet& a, const RequireSet& b)
{
    // Entries are compared pairwise, and sets of different size are unequal. The same uid going
    // from "1.20" to "1.20.1" counts as a difference.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Require& left, const Require& right) {
        return left.uid == right.uid && left.equals == right.equals && left.suggests == right.suggests;
    });
}

}  // namespace Meta
