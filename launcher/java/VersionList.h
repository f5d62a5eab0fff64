#pragma once

#include "meta/BaseVersionList.h"
#include "meta/Version.h"
#include "versionfiles/JavaMetadata.h"

#include <QList>

namespace Java {

// The downloadable runtimes of one metadata version that are built for this machine's platform, greatest
// first. Rebuilt whenever a load it handed out ends.
class VersionList : public BaseVersionList {
    Q_OBJECT
public:
    explicit VersionList(Meta::Version::Ptr version, QObject* parent = nullptr);

    // The metadata version's load, online; the list is rebuilt when it ends, whatever the outcome.
    Task::Ptr getLoadTask(bool forceReload) override;
    bool isLoaded() const override;
    BaseVersion::Ptr at(int i) const override { return m_vlist.at(i); }
    int count() const override { return static_cast<int>(m_vlist.size()); }
    RoleList providesRoles() const override;
    void sortVersions() override;
    QVariant data(const QModelIndex& index, int role) const override;

public Q_SLOTS:
    // The list is only ever filled from its metadata version.
    void updateListData(QList<BaseVersion::Ptr>) override {}

private:
    Meta::Version::Ptr m_version;
    QList<MetadataPtr> m_vlist;
};

}  // namespace Java
