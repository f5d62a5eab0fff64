#pragma once

#include "accounts/AccountData.h"
#include "accounts/AuthSession.h"
#include "utils/QObjectPtr.h"

#include <QJsonObject>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QUuid>

class AuthFlow;

// The live object of one game account: it owns the account's record, counts the launches that use
// it, runs the sign-in or refresh flow over the record and hands a launch its session.
class MinecraftAccount : public QObject, public Usable {
    Q_OBJECT

public:
    static shared_qobject_ptr<MinecraftAccount> createBlankMSA();
    static shared_qobject_ptr<MinecraftAccount> createOffline(const QString& name);
    // Null when the stored account cannot be used.
    static shared_qobject_ptr<MinecraftAccount> loadFromJsonV3(const QJsonObject& json);
    // The UUID the game gives an offline player of that name.
    static QUuid uuidFromUsername(const QString& name);

    QJsonObject saveToJson() const;

    // A new flow, not started, that signs the account in from scratch.
    shared_qobject_ptr<AuthFlow> login(bool useDeviceCode = false);
    // The attached flow, else a new refresh flow, not started.
    shared_qobject_ptr<AuthFlow> refresh();
    shared_qobject_ptr<AuthFlow> currentTask() const { return m_currentTask; }
    bool isActive() const { return bool(m_currentTask); }

    AccountState accountState() const { return m_data.accountState; }
    // Whether the game token is due for a refresh; never while a game uses the account.
    bool shouldRefresh() const;
    // The profile name, with a warning sign when the account needs attention.
    QString displayName() const;
    QString profileName() const { return m_data.profileName(); }
    QString internalId() const { return m_data.internalId; }
    // The face of the skin, with its hat layer; a null pixmap without a usable skin.
    QPixmap getFace(int width, int height) const;
    void fillSession(const AuthSessionPtr& session) const;

    // A running flow works on this record: it must stay where it is.
    AccountData* accountData() { return &m_data; }
    const AccountData* accountData() const { return &m_data; }
    // A sign-in that starts from a blank record leaves the account without an internal id.
    void ensureInternalId();

Q_SIGNALS:
    void changed();
    void activityChanged(bool active);

protected:
    void incrementUses() override;
    void decrementUses() override;

private Q_SLOTS:
    void authSucceeded();
    void authFailed(QString reason);

private:
    MinecraftAccount();

    shared_qobject_ptr<AuthFlow> attach(shared_qobject_ptr<AuthFlow> flow);
    void detachTask();

    AccountData m_data;
    shared_qobject_ptr<AuthFlow> m_currentTask;
};

using MinecraftAccountPtr = shared_qobject_ptr<MinecraftAccount>;
