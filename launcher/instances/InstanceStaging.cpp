/*
 * Drives one child task through its signals. The constructor hands the child its staging path,
 * settings and list, and wires its outcome to the slots here. Success leads through an optional
 * template copy into the commit, which a single-shot timer repeats while the list refuses the
 * folder; failure and abort delete the folder before the outcome is passed on. The staging path
 * links these steps, and an empty one ends the run before the child starts.
 */
#include "instances/InstanceStaging.h"

#include "filesystem/Copy.h"
#include "filesystem/FileOps.h"
#include "filesystem/Paths.h"
#include "instances/InstanceList.h"
#include "instances/InstanceTask.h"
#include "settings/SettingsObject.h"

#include <QDebug>
#include <QFileInfo>

#include <algorithm>

InstanceStaging::InstanceStaging(InstanceList* list, std::unique_ptr<InstanceTask> child, SettingsObject* globalSettings)
    : m_list(list), m_child(std::move(child))
{
    // The target root is read here, so it must be set on the child before the child is wrapped.
    m_stagingPath = m_list->getStagedInstancePath(m_child->targetRoot());
    m_child->setStagingPath(m_stagingPath);
    m_child->setGlobalSettings(globalSettings);
    m_child->setInstanceList(m_list);

    InstanceTask* task = m_child.get();
    connect(task, &Task::succeeded, this, &InstanceStaging::childSucceeded);
    connect(task, &Task::failed, this, &InstanceStaging::childFailed);
    connect(task, &Task::aborted, this, &InstanceStaging::childAborted);
    connect(task, &Task::abortStatusChanged, this, &Task::setAbortable);
    connect(task, &Task::abortButtonTextChanged, this, &Task::setAbortButtonText);
    relayProgressOf(task);
    m_backoffTimer.setSingleShot(true);
    connect(&m_backoffTimer, &QTimer::timeout, this, &InstanceStaging::commitWithRetry);
}

InstanceStaging::~InstanceStaging() = default;

QStringList InstanceStaging::warnings() const
{
    return m_child->warnings() + Task::warnings();
}

bool InstanceStaging::canAbort() const
{
    return m_child && m_child->canAbort();
}

bool InstanceStaging::abort()
{
    // Nothing is emitted here: the child's own aborted signal leads to childAborted, which cleans
    // up and ends this task.
    if (!m_child || !m_child->canAbort())
        return false;
    return m_child->abort();
}

void InstanceStaging::executeTask()
{
    if (m_stagingPath.isEmpty()) {
        emitFailed(tr("Could not create staging folder"));
        return;
    }
    m_child->start();
}

void InstanceStaging::childSucceeded()
{
    if (m_child->shouldUseTemplate())
        copyTemplate();
    else
        qDebug() << "Skip template copy";
    commitWithRetry();
}

void InstanceStaging::copyTemplate()
{
    SettingsObject* settings = m_child->globalSettings();
    const QString templateDir = settings ? settings->get(QStringLiteral("TemplateDir")).toString() : QString();
    if (templateDir.isEmpty() || !QFileInfo(templateDir).isDir())
        return;
    qDebug() << "trying to copy instance template directory";
    FS::copy copier(templateDir, FS::PathCombine(m_stagingPath, QStringLiteral("minecraft")));
    copier.setIncludeFolders(true);
    // Template files replace those the child has already written at the same place.
    copier.setOverwrite(true);
    if (!copier())
        logWarning(
            tr("Failed to copy instance template. The instance has still been created, but contains only partial or no template files."));
}

void InstanceStaging::commitWithRetry()
{
    // The step doubles on each attempt: 1, 2, 4, 8, 16. Refused commits therefore wait 500, 1000,
    // 2000 and 4000 ms, and the fifth refusal, at step 16, fails the task after about 7.5 seconds
    // of waiting.
    const unsigned step = m_backoffStep;
    m_backoffStep = std::min(step * 2, MaximumBackoff);
    if (m_list->commitStagedInstance(m_stagingPath, m_child.get(), m_child->group())) {
        m_backoffTimer.stop();
        emitSucceeded();
        return;
    }
    if (step == MaximumBackoff) {
        m_backoffTimer.stop();
        emitFailed(tr("Failed to commit instance, even after multiple retries. It is being blocked by something."));
        return;
    }
    qDebug() << "Failed to commit instance" << m_child->name() << "Initiating backoff:" << step;
    m_backoffTimer.start(int(step) * BackoffStepMs);
}

void InstanceStaging::discardStagingFolder()
{
    // Stopped first, so that no pending retry tries to commit a folder that is being deleted.
    m_backoffTimer.stop();
    if (!m_stagingPath.isEmpty())
        FS::deletePath(m_stagingPath);
}

void InstanceStaging::childFailed(const QString& reason)
{
    discardStagingFolder();
    emitFailed(reason);
}

void InstanceStaging::childAborted()
{
    discardStagingFolder();
    emitAborted();
}
