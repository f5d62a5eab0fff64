/*
 * Presents versions as a flat, one-column Qt list model. The versions are reached only through
 * count() and at(), and data() maps a role to the matching method of the version in that row.
 * Finding a version and picking the recommended one work on the same order of rows.
 */
#include "meta/BaseVersionList.h"

BaseVersionList::BaseVersionList(QObject* parent) : QAbstractListModel(parent)
{
    // Registered under these names so that the pointer travels in variants and the slot can be invoked by name.
    static const bool registered = [] {
        qRegisterMetaType<BaseVersion::Ptr>("BaseVersion::Ptr");
        qRegisterMetaType<QList<BaseVersion::Ptr>>("QList<BaseVersion::Ptr>");
        return true;
    }();
    Q_UNUSED(registered);
}

int BaseVersionList::rowCount(const QModelIndex& parent) const
{
    // Items have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : count();
}

int BaseVersionList::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant BaseVersionList::data(const QModelIndex& index, int role) const
{
    // A valid index has no negative row, so only the upper bound needs a check.
    if (!index.isValid() || index.row() >= count())
        return {};
    const BaseVersion::Ptr version = at(index.row());
    switch (role) {
        case VersionPointerRole:
            return QVariant::fromValue(version);
        case VersionRole:
            return version->name();
        case VersionIdRole:
            return version->descriptor();
        case TypeRole:
            return version->typeString();
        case JavaMajorRole:
            return javaMajorText(version->name());
        default:
            return {};
    }
}

QHash<int, QByteArray> BaseVersionList::roleNames() const
{
    // Names for views that address roles by text. A name here does not mean that data() above
    // answers the role: "branch", for example, falls to its default case and gives an invalid
    // variant.
    QHash<int, QByteArray> roles = QAbstractListModel::roleNames();
    roles.insert(VersionRole, "version");
    roles.insert(VersionIdRole, "versionId");
    roles.insert(ParentGameVersionRole, "parentGameVersion");
    roles.insert(RecommendedRole, "recommended");
    roles.insert(LatestRole, "latest");
    roles.insert(TypeRole, "type");
    roles.insert(BranchRole, "branch");
    roles.insert(PathRole, "path");
    roles.insert(JavaNameRole, "javaName");
    roles.insert(JavaMajorRole, "javaMajor");
    roles.insert(ArchitectureRole, "architecture");
    return roles;
}

BaseVersionList::RoleList BaseVersionList::providesRoles() const
{
    return {VersionPointerRole, VersionRole, VersionIdRole, TypeRole};
}

BaseVersion::Ptr BaseVersionList::findVersion(const QString& version)
{
    // The descriptor is compared, not the display name, and the first match wins; null means there
    // is none.
    for (int i = 0; i < count(); i++) {
        BaseVersion::Ptr candidate = at(i);
        if (candidate->descriptor() == version)
            return candidate;
    }
    return nullptr;
}

BaseVersion::Ptr BaseVersionList::getRecommended() const
{
    // The first row counts as recommended, so the order of the list matters; an empty list gives
    // null.
    return count() > 0 ? at(0) : nullptr;
}

QString BaseVersionList::javaMajorText(const QString& name)
{
    // The first four letters are replaced: "java17" becomes "Java 17", while "17.0.2" is returned
    // unchanged.
    if (name.startsWith(QLatin1String("java")))
        return QStringLiteral("Java ") + name.mid(4);
    return name;
}
