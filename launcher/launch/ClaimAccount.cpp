/*
 * The constructor looks the account up by the session's player name, executeTask holds a ScopedUse
 * on it, and finalize lets that go.
 */
#include "launch/ClaimAccount.h"

#include "accounts/AccountList.h"
#include "launch/LaunchEnvironment.h"

ClaimAccount::ClaimAccount(LaunchTask* parent, const AuthSessionPtr& session) : LaunchStep(parent)
{
    // Without a session, or in another launch mode, m_account stays null and the step simply
    // succeeds.
    if (!session || session->launchMode != LaunchMode::Normal)
        return;
    LaunchEnvironment* environment = LaunchEnvironment::current();
    if (AccountList* accounts = environment ? environment->accounts() : nullptr)
        m_account = accounts->getAccountByProfileName(session->player_name);
}

void ClaimAccount::executeTask()
{
    if (m_account)
        m_use = std::make_unique<ScopedUse>(m_account.get());
    emitSucceeded();
}

void ClaimAccount::finalize()
{
    m_use.reset();
}
