#pragma once

#include "java/JavaChecker.h"
#include "tasks/ConcurrentTask.h"

#include <QList>
#include <QPointer>

class JavaInstallList;

// One load of the installed Java list: probes every candidate, at most "NumberOfConcurrentTasks" at
// once, and hands the valid ones to the list in the candidates' order. Candidates that lead to the same
// executable are probed once and share its result. It never fails.
class JavaListLoadTask : public Task {
    Q_OBJECT
public:
    JavaListLoadTask(JavaInstallList* list, bool onlyManagedVersions);
    ~JavaListLoadTask() override;

    // The candidates that executeTask probes, resolved to existing executables.
    QStringList candidates() const;

public Q_SLOTS:
    void javaCheckerFinished();

protected:
    void executeTask() override;

private:
    void resultArrived(const JavaChecker::Result& result);

    shared_qobject_ptr<ConcurrentTask> m_job;
    // The list owns the load; it may go while the probes still run.
    QPointer<JavaInstallList> m_list;
    // Each probed result, by the position of the candidate that was probed.
    QList<JavaChecker::Result> m_results;
    // For each probed candidate, the positions of the candidates it answers for.
    QHash<int, QList<int>> m_aliases;
    QStringList m_candidates;
    bool m_onlyManaged = false;
};
