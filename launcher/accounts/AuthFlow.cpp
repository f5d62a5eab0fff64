/*
 * Runs a queue of sign-in steps over one account record. nextStep takes the first step off the
 * queue and performs it; the step's report comes back through stepFinished to changeState, whose
 * result decides whether another step starts. An empty queue means success, while a failing state
 * ends the task and leaves the remaining steps unused. The record is shared by the flow and its
 * steps.
 */
#include "accounts/AuthFlow.h"

#include "accounts/AuthServices.h"
#include "accounts/GetSkinStep.h"
#include "accounts/LauncherLoginStep.h"
#include "accounts/MSADeviceCodeStep.h"
#include "accounts/MSAStep.h"
#include "accounts/MinecraftProfileStep.h"
#include "accounts/XboxAuthorizationStep.h"
#include "accounts/XboxUserStep.h"

#include <QDebug>

AuthFlow::AuthFlow(AccountData* data, QList<AuthStep::Ptr> steps) : m_data(data), m_steps(std::move(steps))
{
    // Entering Waiting clears the record's error text, so a message from an earlier attempt is
    // gone before the task is even started.
    changeState(AccountTaskState::Waiting);
}

AuthFlow::AuthFlow(AccountData* data, Action action) : AuthFlow(data, QList<AuthStep::Ptr>())
{
    // For other account types the queue stays empty, so the task succeeds as soon as it is
    // executed.
    if (data->type == AccountType::MSA) {
        if (action == Action::DeviceCode) {
            auto step = makeShared<MSADeviceCodeStep>(data);
            connect(step.get(), &MSADeviceCodeStep::authorizeWithBrowser, this, &AuthFlow::authorizeWithBrowserWithExtra);
            m_steps.append(step);
        } else {
            auto step = makeShared<MSAStep>(data, action == Action::Refresh);
            connect(step.get(), &MSAStep::authorizeWithBrowser, this, &AuthFlow::authorizeWithBrowser);
            m_steps.append(step);
        }
        // The order matters: each of these sign-in stages relies on tokens obtained by the ones
        // before it.
        m_steps.append(makeShared<XboxUserStep>(data));
        m_steps.append(makeShared<XboxAuthorizationStep>(data, &data->xstsToken, AuthServices::minecraftServicesRelyingParty,
                                                         QStringLiteral("Mojang")));
        m_steps.append(makeShared<LauncherLoginStep>(data));
        m_steps.append(makeShared<MinecraftProfileStep>(data));
        m_steps.append(makeShared<GetSkinStep>(data));
    }
}

void AuthFlow::executeTask()
{
    changeState(AccountTaskState::Working, tr("Initializing"));
    nextStep();
}

void AuthFlow::nextStep()
{
    // The flow may have ended since the caller's state change, and then no further step may start.
    if (!isRunning())
        return;
    if (m_steps.isEmpty()) {
        m_currentStep.reset();
        succeed();
        return;
    }
    m_currentStep = m_steps.takeFirst();
    qDebug() << "AuthFlow:" << m_currentStep->describe();
    setStatus(m_currentStep->describe());
    // Only a step's first report counts: a library that signals one failure twice must not change the
    // account again or end the flow twice.
    connect(m_currentStep.get(), &AuthStep::finished, this, &AuthFlow::stepFinished, Qt::SingleShotConnection);
    m_currentStep->perform();
}

void AuthFlow::stepFinished(AccountTaskState state, QString message)
{
    // A step of an aborted flow that still ends must not change the record.
    if (!isRunning())
        return;
    // A step reports Working to hand over to the next one. Succeeded would end the whole task at
    // once, skipping the queued steps and the validity update in succeed().
    if (changeState(state, message))
        nextStep();
}

void AuthFlow::succeed()
{
    // Set before the state change, because that emits the success signal and its listeners should
    // find the record confirmed.
    m_data->validity = Validity::Confirmed;
    changeState(AccountTaskState::Succeeded, tr("Finished all authentication steps"));
}

bool AuthFlow::changeState(AccountTaskState state, QString message)
{
    m_taskState = state;
    setDetails(message);
    // The record gets its state and error text before emitFailed, so listeners read the final
    // values. The false result stops the chain.
    auto fail = [&](AccountState accountState, const QString& status) {
        setStatus(status);
        m_data->accountState = accountState;
        m_data->errorText = message;
        emitFailed(message);
        return false;
    };
    switch (state) {
        case AccountTaskState::Waiting:
            setStatus(tr("Waiting..."));
            m_data->errorText.clear();
            return true;
        case AccountTaskState::Working:
            // Once a step exists, its own description stays as the status; this general text is
            // for the time before the first step.
            if (!m_currentStep)
                setStatus(tr("Preparing to log in..."));
            m_data->accountState = AccountState::Working;
            return true;
        case AccountTaskState::Succeeded:
            setStatus(tr("Authentication task succeeded."));
            m_data->accountState = AccountState::Ready;
            emitSucceeded();
            return false;
        case AccountTaskState::Disabled:
            return fail(AccountState::Disabled, tr("Client ID has changed. New session needs to be created."));
        case AccountTaskState::Errored:
            return fail(AccountState::Errored, tr("Encountered an error during authentication."));
        case AccountTaskState::Expired:
            return fail(AccountState::Expired, tr("Failed to authenticate. The session has expired."));
        case AccountTaskState::Gone:
            return fail(AccountState::Gone, tr("Failed to authenticate. The account no longer exists."));
        case AccountTaskState::Offline:
            return fail(AccountState::Offline, tr("Failed to contact the authentication server."));
    }
    // Reached only by a value that none of the cases names; the number goes into the failure text.
    setStatus(tr("..."));
    m_data->accountState = AccountState::Errored;
    emitFailed(tr("Unknown account task state: %1").arg(int(state)));
    return false;
}

bool AuthFlow::abort()
{
    if (m_currentStep)
        m_currentStep->abort();
    emitAborted();
    return true;
}
