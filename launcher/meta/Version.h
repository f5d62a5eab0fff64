#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QObject>
#include <QString>

#include <memory>

#include "meta/BaseEntity.h"
#include "meta/JsonFormat.h"
#include "utils/Version.h"
#include "versionfiles/BaseVersion.h"
#include "versionfiles/VersionFile.h"

namespace Meta {

// One version of one component: a row of the component's version list and, once its own document has been
// read, the version file a component of an instance is built from. Shared; a later reading of the same
// version is merged into the existing object, so every holder sees it.
class Version : public QObject, public BaseVersion, public BaseEntity {
    Q_OBJECT
public:
    using Ptr = std::shared_ptr<Version>;

    Version(const QString& uid, const QString& version);

    QString descriptor() const override { return m_version; }
    // The version file's name once it is read, else the uid.
    QString name() const override;
    QString typeString() const override { return m_type; }

    QString localFilename() const override;
    // Only with a version file.
    bool isLoaded() const override;
    std::expected<void, QString> parse(const QJsonObject& json) override;

    QString uid() const { return m_uid; }
    QString version() const { return m_version; }
    QString type() const { return m_type; }
    // Seconds since the epoch.
    qint64 rawTime() const { return m_time; }
    QDateTime time() const;
    bool isRecommended() const { return m_recommended; }
    bool isVolatile() const { return m_volatile; }
    bool providesRecommendations() const { return m_providesRecommendations; }
    const RequireSet& requiredSet() const { return m_requires; }
    const RequireSet& conflictSet() const { return m_conflicts; }
    std::shared_ptr<VersionFile> data() const { return m_data; }
    // For comparing version ids part by part.
    ::Version toComparableVersion() const { return ::Version(descriptor()); }

    void setType(const QString& type);
    void setTime(qint64 seconds);
    void setRequires(const RequireSet& requirements, const RequireSet& conflicts);
    void setRecommended(bool recommended) { m_recommended = recommended; }
    void setVolatile(bool isVolatile) { m_volatile = isVolatile; }
    // Read from a version list, whose recommended flags are authoritative.
    void setProvidesRecommendations() { m_providesRecommendations = true; }
    void setData(const std::shared_ptr<VersionFile>& data) { m_data = data; }

    // Takes what a version list says of this version; identity, data and load state stay.
    void mergeFromList(const Ptr& other);
    // mergeFromList, and the other's version file when it has one.
    void merge(const Ptr& other);

Q_SIGNALS:
    void typeChanged();
    void timeChanged();
    void requiresChanged();

private:
    bool m_providesRecommendations = false;
    bool m_recommended = false;
    QString m_uid;
    QString m_version;
    QString m_type;
    qint64 m_time = 0;
    RequireSet m_requires;
    RequireSet m_conflicts;
    bool m_volatile = false;
    std::shared_ptr<VersionFile> m_data;
};

// The better of two versions for a list's recommendation: of one type the later one (b on a tie), of two
// types a only when it is a release.
Version::Ptr getBetterVersion(const Version::Ptr& a, const Version::Ptr& b);

// Whether two requirement sets name the same components with the same versions.
bool sameRequirements(const RequireSet& a, const RequireSet& b);

}  // namespace Meta

Q_DECLARE_METATYPE(Meta::Version::Ptr)
