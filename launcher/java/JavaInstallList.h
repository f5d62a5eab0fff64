#pragma once

#include "java/JavaListLoadTask.h"
#include "meta/BaseVersionList.h"

#include <QList>

// The Java installations of this machine that answered the probe, as a version list sorted by
// architecture, version and path. Every load probes all candidates afresh; until it ends the entries of the
// last load stay. With onlyManagedVersions only the runtimes of the managed Java folder are probed.
class JavaInstallList : public BaseVersionList {
    Q_OBJECT
public:
    enum class Status { NotLoaded = 0, Loading = 1, Loaded = 2 };

    JavaInstallList(QObject* parent, bool onlyManagedVersions);

    // Starts a load unless one runs, and answers the running one; the flag is not used.
    Task::Ptr getLoadTask(bool forceReload = false) override;
    void load();
    // The running load, or null.
    Task::Ptr getCurrentTask() const;

    bool isLoaded() const override { return m_status == Status::Loaded; }
    BaseVersion::Ptr at(int i) const override { return m_versions.at(i); }
    int count() const override { return static_cast<int>(m_versions.size()); }
    RoleList providesRoles() const override;
    void sortVersions() override;
    QVariant data(const QModelIndex& index, int role) const override;

public Q_SLOTS:
    // Replaces the entries in one model reset and ends the load.
    void updateListData(QList<BaseVersion::Ptr> versions) override;

private:
    void sortEntries();

    Status m_status = Status::NotLoaded;
    shared_qobject_ptr<JavaListLoadTask> m_loadTask;
    QList<BaseVersion::Ptr> m_versions;
    bool m_onlyManaged = false;
};
