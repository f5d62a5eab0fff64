#include "accounts/MinecraftAccount.h"

MinecraftAccount::MinecraftAccount(const QString& profileName) : m_profileName(profileName) {}

shared_qobject_ptr<MinecraftAccount> MinecraftAccount::createOffline(const QString& name)
{
    return shared_qobject_ptr<MinecraftAccount>(new MinecraftAccount(name));
}

QString MinecraftAccount::profileName() const
{
    return m_profileName;
}
