/*
 * Runs one probe per distinct executable and turns the results into list entries. executeTask
 * collects the candidates and queues the probes in a concurrent job; resultArrived gathers each
 * result and copies it for the candidates that share the executable; javaCheckerFinished restores
 * the order, drops the invalid results and updates the list. A candidate's position in
 * m_candidates serves as its id throughout, so that list must not change while probes run.
 */
#include "java/JavaListLoadTask.h"

#include "java/JavaEnvironment.h"
#include "java/JavaInstall.h"
#include "java/JavaInstallList.h"
#include "java/JavaUtils.h"

#include <QDebug>
#include <QFileInfo>

#include <algorithm>

namespace {

// Without an environment, ten probes may run at once.
int concurrentProbes()
{
    const JavaEnvironment* environment = JavaEnvironment::current();
    return environment ? environment->numberOfConcurrentTasks() : 10;
}

}  // namespace

JavaListLoadTask::JavaListLoadTask(JavaInstallList* list, bool onlyManagedVersions)
    : Task(true), m_list(list), m_onlyManaged(onlyManagedVersions)
{
}

JavaListLoadTask::~JavaListLoadTask() = default;

QStringList JavaListLoadTask::candidates() const
{
    return m_onlyManaged ? JavaUtils::resolveExecutables(getZelthJavaBundle()) : JavaUtils().FindJavaPaths();
}

void JavaListLoadTask::executeTask()
{
    setStatus(tr("Detecting Java installations..."));
    m_candidates = candidates();
    m_results.clear();
    m_aliases.clear();

    m_job = makeShared<ConcurrentTask>(QStringLiteral("Java detection"), concurrentProbes());
    connect(m_job.get(), &Task::finished, this, &JavaListLoadTask::javaCheckerFinished);
    connect(m_job.get(), &Task::progress, this, &Task::setProgress);
    qDebug() << "Probing the following Java paths: " << m_candidates;

    // Links to one executable are probed once: a probe starts a whole Java.
    QHash<QString, int> probed;
    // One flag for the whole load, so many failing probes do not each log the same environment.
    const auto environmentLogged = std::make_shared<bool>(false);
    for (int id = 0; id < m_candidates.size(); id++) {
        const QString& candidate = m_candidates[id];
        const QString canonical = QFileInfo(candidate).canonicalFilePath();
        // The canonical path is empty for a file that does not exist; the candidate's own text
        // then serves as the key.
        const QString key = canonical.isEmpty() ? candidate : canonical;
        // If candidates 0 and 2 lead to one file, only 0 is probed and m_aliases[0] becomes {0,
        // 2}.
        if (const auto found = probed.constFind(key); found != probed.constEnd()) {
            m_aliases[found.value()].append(id);
            continue;
        }
        probed.insert(key, id);
        m_aliases[id].append(id);
        auto probe = makeShared<JavaChecker>(candidate, QString(), 0, 0, id);
        probe->shareEnvironmentLog(environmentLogged);
        connect(probe.get(), &JavaChecker::checkFinished, this, &JavaListLoadTask::resultArrived);
        m_job->addTask(probe);
    }
    m_job->start();
}

void JavaListLoadTask::resultArrived(const JavaChecker::Result& result)
{
    for (const int alias : m_aliases.value(result.id)) {
        // Each copy carries the candidate's own path, so the list shows the path that was found
        // and not the one that happened to be probed.
        JavaChecker::Result copy = result;
        copy.id = alias;
        copy.path = m_candidates.value(alias);
        m_results.append(copy);
    }
}

void JavaListLoadTask::javaCheckerFinished()
{
    // Probes end in any order. Each position belongs to one alias list, so the ids do not repeat
    // and sorting by them gives back the candidates' order.
    std::sort(m_results.begin(), m_results.end(), [](const JavaChecker::Result& a, const JavaChecker::Result& b) { return a.id < b.id; });
    qDebug() << "Found the following valid Java installations:";
    QList<BaseVersion::Ptr> installs;
    for (const JavaChecker::Result& result : std::as_const(m_results)) {
        if (result.validity != JavaChecker::Result::Validity::Valid)
            continue;
        installs.append(std::make_shared<JavaInstall>(result.version, result.architecture, result.path, result.is64Bit));
        qDebug() << " " << result.version.toString() << result.architecture << result.path;
    }
    // Null when the list was destroyed during the load; the results are then dropped.
    if (m_list)
        m_list->updateListData(installs);
    emitSucceeded();
}
