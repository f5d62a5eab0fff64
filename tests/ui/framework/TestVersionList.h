#pragma once

// A small in-memory version list for the version chooser's tests: rows of role values, the roles it
// claims to provide, and a load task that the test ends by hand.

#include "NamedVersion.h"
#include "meta/BaseVersionList.h"
#include "meta/VersionList.h"
#include "tasks/Task.h"

#include <QDateTime>
#include <QHash>

// Runs until the test calls succeed() or fail().
class HeldLoadTask : public Task {
    Q_OBJECT

public:
    void succeed() { emitSucceeded(); }
    void fail(const QString& reason) { emitFailed(reason); }

protected:
    void executeTask() override {}
};

class TestVersionList : public BaseVersionList {
    Q_OBJECT

public:
    using Row = QHash<int, QVariant>;

    explicit TestVersionList(RoleList roles = {VersionPointerRole, VersionRole, VersionIdRole, TypeRole}) : m_roles(std::move(roles)) {}

    // A row named and identified by the version, sorted by the sort key (larger first in the chooser).
    static Row row(const QString& version, int sort, bool recommended = false, bool latest = false)
    {
        return {{VersionRole, version},
                {VersionIdRole, version},
                {TypeRole, QStringLiteral("release")},
                {SortRole, sort},
                {RecommendedRole, recommended},
                {LatestRole, latest},
                {Meta::VersionList::TimeRole, QDateTime(QDate(2024, 1, 1).addDays(sort), QTime(12, 30))}};
    }

    void setRows(QList<Row> rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    // The rows that the next successful load brings.
    void setRowsOnLoad(QList<Row> rows) { m_rowsOnLoad = std::move(rows); }
    void setLoaded(bool loaded) { m_loaded = loaded; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_rows.size())
            return {};
        const Row& row = m_rows.at(index.row());
        if (role == VersionPointerRole)
            return QVariant::fromValue(at(index.row()));
        return row.value(role);
    }
    RoleList providesRoles() const override { return m_roles; }

    Task::Ptr getLoadTask(bool forceReload) override
    {
        loadRequests.append(forceReload);
        if (m_task && m_task->isRunning())
            return m_task;
        m_task = makeShared<HeldLoadTask>();
        connect(m_task.get(), &Task::succeeded, this, [this] {
            m_loaded = true;
            setRows(m_rowsOnLoad);
        });
        return m_task;
    }
    HeldLoadTask* task() const { return m_task.get(); }
    bool isLoaded() const override { return m_loaded; }
    BaseVersion::Ptr at(int i) const override { return std::make_shared<NamedVersion>(m_rows.at(i).value(VersionRole).toString()); }
    int count() const override { return int(m_rows.size()); }
    void sortVersions() override {}

    // The forceReload of every load asked for.
    QList<bool> loadRequests;

protected Q_SLOTS:
    void updateListData(QList<BaseVersion::Ptr>) override {}

private:
    RoleList m_roles;
    QList<Row> m_rows;
    QList<Row> m_rowsOnLoad;
    bool m_loaded = true;
    shared_qobject_ptr<HeldLoadTask> m_task;
};
