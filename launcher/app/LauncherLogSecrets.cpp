/*
 * Gathers the secrets afresh on each call, first from the accounts and then from the stored
 * settings, so a token renewed since the last call is included.
 */
#include "app/LauncherLogSecrets.h"

#include "accounts/AccountList.h"
#include "accounts/MinecraftAccount.h"
#include "app/Application.h"
#include "app/LauncherSecrets.h"
#include "settings/SettingsObject.h"

namespace {

void addAccountSecrets(const AccountData& data, QStringList& secrets)
{
    // Tokens that are not set add empty strings here; current() drops them at the end.
    for (const Token* token : {&data.msaToken, &data.userToken, &data.xstsToken, &data.gameToken}) {
        secrets.append(token->token);
        secrets.append(token->refreshToken);
        secrets.append(token->extra.value(QStringLiteral("clientToken")).toString());
    }
    // The session as the game is told it, which also holds an offline account's placeholder token.
    secrets.append(QStringLiteral("token:%1:%2").arg(data.accessToken(), data.profileId()));
}

}  // namespace

QStringList LauncherLogSecrets::current() const
{
    QStringList secrets;
    if (const AccountList* accounts = m_application->accounts()) {
        for (int row = 0; row < accounts->count(); ++row)
            addAccountSecrets(*accounts->at(row)->accountData(), secrets);
    }
    // Without settings the list holds the account secrets only.
    if (SettingsObject* settings = m_application->settings()) {
        if (LauncherSecrets* stored = m_application->secrets())
            secrets.append(stored->get(QStringLiteral("ProxyPass"), settings));
        secrets.append(m_application->getModrinthAPIToken());
        secrets.append(m_application->getFlameAPIKey());
    }
    // An empty string is no secret, and a text search for it would match at every position.
    secrets.removeAll(QString());
    return secrets;
}
