#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QVariantMap>

enum class AccountType { MSA, Offline };

// How far a token, a profile or a whole account is known to be good. Never stored: reading an account
// back gives Unconfirmed at most.
enum class Validity { Absent, Unconfirmed, Confirmed };

// The run-time state of an account, as the account list shows it.
enum class AccountState { Unchecked, Offline, Working, Ready, Disabled, Errored, Expired, Gone };

// One credential: every sign-in token and the game token have this form.
struct Token {
    QDateTime issuedAt;
    QDateTime expiresAt;
    QString token;
    QString refreshToken;
    // Further values of the answer that issued it (the Xbox display claims such as "uhs"; for offline
    // accounts "userName" and "clientToken").
    QVariantMap extra;

    Validity validity = Validity::Absent;
    // Only a persistent token is written to the accounts file.
    bool persistent = true;
};

struct Skin {
    QString id;
    QString url;
    QString variant;
    // The PNG bytes; may be empty.
    QByteArray data;
};

struct Cape {
    QString id;
    QString url;
    QString alias;
    QByteArray data;
};

struct MinecraftProfile {
    QString id;
    QString name;
    Skin skin;
    QString currentCape;
    QMap<QString, Cape> capes;
    // Absent: the account has no game profile.
    Validity validity = Validity::Absent;
};

// The record behind every game account: its tokens and game profile, which the sign-in fills and the
// accounts file stores, and its run-time state, which is never stored.
struct AccountData {
    // One element of the accounts file's "accounts" array.
    QJsonObject saveState() const;
    // Fills this record from one stored account; false when the account cannot be used.
    bool resumeStateFromV3(const QJsonObject& data);

    QString accessToken() const;
    QString profileId() const;
    // "No Minecraft profile" when the profile has no name.
    QString profileName() const;
    QString lastError() const;

    AccountType type = AccountType::MSA;
    // The client id under which msaToken was obtained; a refresh under another one is refused.
    QString msaClientId;
    Token msaToken;
    Token userToken;
    Token xstsToken;
    Token gameToken;
    MinecraftProfile profile;

    Validity validity = Validity::Absent;
    QString internalId;
    QString errorText;
    // The QNetworkReply::NetworkError of the last sign-in request that failed.
    int networkError = 0;
    AccountState accountState = AccountState::Unchecked;
};

// The account list's status text of the state; "Unknown" for values outside the enumeration.
QString getAccountStatus(AccountState state);
