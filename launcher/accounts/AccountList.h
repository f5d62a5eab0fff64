#pragma once

#include "accounts/MinecraftAccount.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>

// Stand-in for the account list: it keeps the accounts file's path and the accounts added while it
// runs; reading and writing the file and the accounts' refresh come with the accounts subsystem.
class AccountList : public QAbstractListModel {
    Q_OBJECT

public:
    explicit AccountList(QObject* parent);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void setListFilePath(QString path, bool autosave);
    QString listFilePath() const;
    bool loadList();

    void addAccount(const MinecraftAccountPtr& account);
    // The first account whose profile name equals name exactly, or null.
    MinecraftAccountPtr getAccountByProfileName(const QString& name) const;

public Q_SLOTS:
    void fillQueue();

private:
    QString m_listFilePath;
    bool m_autosave = false;
    QList<MinecraftAccountPtr> m_accounts;
};
