#pragma once

#include "accounts/MinecraftAccount.h"

#include <QAbstractListModel>
#include <QJsonArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QTimer>

class AuthFlow;

// Every game account of the program, as a list model (name, type, status) with a default account. It
// keeps the accounts in the accounts file, which holds their tokens and so is readable by its owner
// only, and refreshes them one after another in the background.
class AccountList : public QAbstractListModel {
    Q_OBJECT

public:
    enum Column { ProfileNameColumn, TypeColumn, StatusColumn, ColumnCount };
    // Gives a row's MinecraftAccountPtr, in any column.
    static constexpr int AccountPointerRole = 0x34B1CB48;

    explicit AccountList(QObject* parent);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void setListFilePath(QString path, bool autosave);
    bool loadList();
    bool saveList();

    void addAccount(const MinecraftAccountPtr& account);
    void removeAccount(QModelIndex index);
    void moveAccount(QModelIndex index, int delta);
    // Null clears the default; an account outside the list changes nothing.
    void setDefaultAccount(MinecraftAccountPtr account);
    MinecraftAccountPtr defaultAccount() const { return m_defaultAccount; }

    // The row must be in range.
    MinecraftAccountPtr at(int row) const { return m_accounts.at(row); }
    int count() const { return int(m_accounts.size()); }
    // The first row with that profile id, else -1.
    int findAccountByProfileId(const QString& id) const;
    // The first account whose profile name equals name exactly, or null.
    MinecraftAccountPtr getAccountByProfileName(const QString& name) const;

    // Whether any account of the list has a sign-in or refresh attached.
    bool isActive() const { return m_activityCount > 0; }

    // Appends the account's internal id to the refresh queue unless it is queued already.
    void queueRefresh(QString accountId);
    // Refreshes the account as soon as possible, even when it does not need it.
    void requestRefresh(QString accountId);
    // The pauses between two refreshes and before the queue is filled again.
    void setRefreshIntervals(int betweenAccountsMs, int refillMs);

Q_SIGNALS:
    void listChanged();
    void listActivityChanged();
    void defaultAccountChanged();
    void activityChanged(bool active);

public Q_SLOTS:
    void accountChanged();
    void accountActivityChanged(bool active);
    // Queues every account that needs a refresh, the default first, and starts on the queue.
    void fillQueue();
    // Starts the refresh of the next queued account that still needs one.
    void tryNext();

private Q_SLOTS:
    void authSucceeded();
    void authFailed(QString reason);

private:
    bool loadV3(const QJsonObject& root);
    void connectAccount(const MinecraftAccountPtr& account);
    void disconnectAccount(const MinecraftAccountPtr& account);
    void beginActivity();
    void endActivity();
    void onListChanged();
    void onDefaultAccountChanged();
    void emitRowChanged(int row);
    // Moves the list file to a free name built from preferredName, owner-only; false when it stays.
    bool setFileAside(const QString& preferredName);
    bool writeFile(const QByteArray& json);

    int m_activityCount = 0;
    QList<QString> m_refreshQueue;
    QSet<QString> m_forcedRefresh;
    QTimer m_fillTimer{this};
    QTimer m_nextTimer{this};
    int m_betweenAccountsMs = 20000;
    int m_refillMs = 3600000;
    shared_qobject_ptr<AuthFlow> m_currentRefresh;

    QList<MinecraftAccountPtr> m_accounts;
    MinecraftAccountPtr m_defaultAccount;
    QString m_listFilePath;
    bool m_autosave = false;
    // A file found unusable is moved aside under this name before anything replaces it.
    QString m_setAsideBeforeSave;
    // The stored entries that could not be read as accounts, written back as they were at every save.
    QJsonArray m_unreadEntries;
};
