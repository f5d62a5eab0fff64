#include "launch/LaunchController.h"

#include "instances/MinecraftInstance.h"
#include "launch/BaseProfilerFactory.h"
#include "utils/UserQuestions.h"

#include <QDebug>

namespace {

// What the game would have done: the test switch, else the honest answer.
QString launchOutcome()
{
    return qEnvironmentVariable("QUOR_TEST_LAUNCH_OUTCOME");
}

QString describeTarget(const MinecraftTarget::Ptr& target)
{
    if (!target)
        return QStringLiteral("none");
    if (!target->address.isEmpty())
        return QStringLiteral("server %1:%2").arg(target->address).arg(target->port);
    return QStringLiteral("world %1").arg(target->world);
}

}  // namespace

LaunchController::LaunchController() : Task(true) {}

void LaunchController::executeTask()
{
    if (!m_instance) {
        emitFailed(tr("No instance specified!"));
        return;
    }
    // A settings file that became unreadable since it was loaded is never launched with what was read before.
    if (!m_instance->reloadSettings()) {
        UserQuestions::Question box;
        box.parent = m_parentWidget;
        box.title = tr("Error!");
        box.text = tr("Couldn't load the instance profile.");
        box.icon = UserQuestions::Icon::Critical;
        box.modal = false;
        UserQuestions::askCurrent(box);
        emitFailed(box.text);
        return;
    }
    qInfo().noquote() << QStringLiteral("Launching instance %1: mode %2, target %3, account %4, offline name \"%5\", profiler %6")
                             .arg(m_instance->id(),
                                  m_launchMode == LaunchMode::Offline ? QStringLiteral("offline") : QStringLiteral("normal"),
                                  describeTarget(m_targetToJoin), m_accountToUse ? m_accountToUse->profileName() : QStringLiteral("none"),
                                  m_offlineName, m_profiler ? m_profiler->name() : QStringLiteral("none"));
    m_instance->setRunning(true);
    const QString outcome = launchOutcome();
    if (outcome == QLatin1String("hold"))
        return;
    finishHeldLaunch(outcome == QLatin1String("succeed"));
}

void LaunchController::finishHeldLaunch(bool succeeded)
{
    if (!isRunning())
        return;
    endLaunch();
    if (succeeded)
        emitSucceeded();
    else
        emitFailed(tr("Games cannot be launched by this version yet."));
}

bool LaunchController::abort()
{
    if (isRunning()) {
        endLaunch();
        emitAborted();
    }
    return true;
}

void LaunchController::endLaunch()
{
    if (m_instance)
        m_instance->setRunning(false);
}

void LaunchController::setInstance(MinecraftInstance* instance)
{
    m_instance = instance;
}

MinecraftInstance* LaunchController::instance() const
{
    return m_instance;
}

void LaunchController::setLaunchMode(LaunchMode mode)
{
    m_launchMode = mode;
}

LaunchMode LaunchController::launchMode() const
{
    return m_launchMode;
}

void LaunchController::setProfiler(BaseProfilerFactory* profiler)
{
    m_profiler = profiler;
}

BaseProfilerFactory* LaunchController::profiler() const
{
    return m_profiler;
}

void LaunchController::setTargetToJoin(MinecraftTarget::Ptr target)
{
    m_targetToJoin = std::move(target);
}

MinecraftTarget::Ptr LaunchController::targetToJoin() const
{
    return m_targetToJoin;
}

void LaunchController::setAccountToUse(MinecraftAccountPtr account)
{
    m_accountToUse = std::move(account);
}

MinecraftAccountPtr LaunchController::accountToUse() const
{
    return m_accountToUse;
}

void LaunchController::setOfflineName(const QString& name)
{
    m_offlineName = name;
}

QString LaunchController::offlineName() const
{
    return m_offlineName;
}

void LaunchController::setParentWidget(QWidget* widget)
{
    m_parentWidget = widget;
}

QWidget* LaunchController::parentWidget() const
{
    return m_parentWidget;
}
