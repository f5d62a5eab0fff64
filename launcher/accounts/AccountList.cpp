#include "accounts/AccountList.h"

AccountList::AccountList(QObject* parent) : QAbstractListModel(parent) {}

int AccountList::rowCount(const QModelIndex&) const
{
    return 0;
}

QVariant AccountList::data(const QModelIndex&, int) const
{
    return QVariant();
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
