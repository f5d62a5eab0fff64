#pragma once

#include "components/UpdateAction.h"
#include "versionfiles/ProblemProvider.h"
#include "versionfiles/Require.h"
#include "versionfiles/VersionFile.h"

#include <QDateTime>
#include <QDebug>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class LaunchProfile;
class PackProfile;
namespace Meta {
class Version;
class VersionList;
}  // namespace Meta

// One entry of an instance's component list: its uid, the version the list asks for, the user's and the
// resolver's flags, what the last loaded version file said about it, and that version file, either a
// local file of the instance ("patches/<uid>.json") or a version of the component metadata.
// A uid that is not a valid component uid never names a file or a metadata load; such a component
// reports an error instead.
class Component : public QObject, public ProblemProvider {
    Q_OBJECT

public:
    Component(PackProfile* parent, const QString& uid);
    // A component over a custom local version file.
    Component(PackProfile* parent, const QString& uid, const VersionFile::Ptr& file);
    ~Component() override;

    // A disabled component adds nothing; one without a version file only raises the profile's severity.
    void applyTo(LaunchProfile* profile) const;

    bool isEnabled() const;
    bool canBeDisabled() const;
    bool isRemovable() const;
    bool isMoveable() const;
    bool isCustom() const;
    bool isCustomizable() const;
    bool isRevertible() const;
    bool isVersionChangeable() const;
    // Whether the uid may name the component's local file and metadata.
    bool hasValidUid() const;

    QString getID() const;
    // The cached name, else the uid.
    QString getName() const;
    // The version the last loaded version file reported, not the requested one.
    QString getVersion() const;
    QString getRequestedVersion() const;
    bool isImportant() const;
    bool isDependencyOnly() const;
    bool isLoaded() const;
    bool isCachedVolatile() const;
    Meta::RequireSet getCachedRequires() const;
    Meta::RequireSet getCachedConflicts() const;
    // The path of the custom local file, whether it exists or not; empty for an invalid uid.
    QString getFilename() const;
    std::shared_ptr<Meta::Version> getMeta() const;
    // The metadata version's file when there is one, else the custom file; may be null.
    VersionFile::Ptr getVersionFile() const;
    // The metadata's list of the uid, null when the metadata does not know it.
    std::shared_ptr<Meta::VersionList> getVersionList() const;
    QDateTime getReleaseDateTime() const;
    int getOrder() const;
    void setOrder(int order);

    // False when nothing changed; an important or dependency-only component is always enabled again.
    bool setEnabled(bool state);
    void setImportant(bool state);
    void setVersion(const QString& version);
    // Loads the metadata version in a nested event loop unless a version file is there.
    void waitLoadMeta();
    void updateCachedData();

    // Writes the version file as the component's custom local file.
    bool customize();
    // Deletes the custom local file and goes back to the metadata.
    bool revert();

    QList<PatchProblem> getProblems() const override;
    ProblemSeverity getProblemSeverity() const override;
    void addComponentProblem(ProblemSeverity severity, const QString& description);
    void resetComponentProblems();

    UpdateAction getUpdateAction() const;
    void setUpdateAction(const UpdateAction& action);
    void clearUpdateAction();

Q_SIGNALS:
    void dataChanged();

private:
    friend class PackProfile;
    friend class ComponentUpdateTask;

    // The metadata version of (uid, version) when its metadata is loaded already; loads nothing.
    std::shared_ptr<Meta::Version> loadedMetaVersion(const QString& version) const;

    PackProfile* m_parent;
    QString m_uid;
    QString m_version;
    bool m_dependencyOnly = false;
    bool m_important = false;
    bool m_disabled = false;
    QString m_cachedName;
    QString m_cachedVersion;
    Meta::RequireSet m_cachedRequires;
    Meta::RequireSet m_cachedConflicts;
    bool m_cachedVolatile = false;
    bool m_orderOverride = false;
    int m_order = 0;
    std::shared_ptr<Meta::Version> m_metaVersion;
    VersionFile::Ptr m_file;
    bool m_loaded = false;
    QList<PatchProblem> m_componentProblems;
    ProblemSeverity m_componentProblemSeverity = ProblemSeverity::None;
    UpdateAction m_updateAction;
};

// Whether both sets hold the same requirements, with the same versions.
bool deepCompare(const Meta::RequireSet& a, const Meta::RequireSet& b);

QDebug operator<<(QDebug debug, const Component& component);
