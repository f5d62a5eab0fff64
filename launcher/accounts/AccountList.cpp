#include "accounts/AccountList.h"

AccountList::AccountList(QObject* parent) : QAbstractListModel(parent) {}

int AccountList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_accounts.size());
}

QVariant AccountList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_accounts.size() || role != Qt::DisplayRole)
        return QVariant();
    return m_accounts.at(index.row())->profileName();
}

void AccountList::setListFilePath(QString path, bool autosave)
{
    m_listFilePath = std::move(path);
    m_autosave = autosave;
}

QString AccountList::listFilePath() const
{
    return m_listFilePath;
}

bool AccountList::loadList()
{
    // The file is left untouched until the accounts can be read from it.
    return true;
}

void AccountList::fillQueue() {}

void AccountList::addAccount(const MinecraftAccountPtr& account)
{
    if (!account || m_accounts.contains(account))
        return;
    beginInsertRows(QModelIndex(), int(m_accounts.size()), int(m_accounts.size()));
    m_accounts.append(account);
    endInsertRows();
}

MinecraftAccountPtr AccountList::getAccountByProfileName(const QString& name) const
{
    for (const auto& account : m_accounts) {
        if (account->profileName() == name)
            return account;
    }
    return nullptr;
}
