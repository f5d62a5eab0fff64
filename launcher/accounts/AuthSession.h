#pragma once

#include "accounts/LaunchMode.h"

#include <QString>

#include <memory>

// The identity a launch hands to the game.
struct AuthSession {
    // Turns the session into one for offline play under that name; the uuid and user type stay.
    bool MakeOffline(const QString& name);
    // The user properties as compact JSON; a session carries none.
    QString serializeUserProperties() const;

    // "token:<access token>:<profile id>", or "-" without a token.
    QString session;
    // "0" for offline play.
    QString access_token;
    QString player_name;
    // 32 hexadecimal digits without dashes.
    QString uuid;
    // "msa", "offline" or "unknown".
    QString user_type;
    // Settled by the launch controller; the launch steps read it.
    LaunchMode launchMode = LaunchMode::Normal;
};

using AuthSessionPtr = std::shared_ptr<AuthSession>;
