#pragma once

#include "accounts/AccountData.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonValue>
#include <QString>

#include <expected>

// Readers of the sign-in services' answers. None throws; a false result leaves what was filled
// before the failing check in the output.
namespace Parsers {

// False for anything but a JSON string; otherwise out is the text read as an ISO 8601 date and time,
// and the result is whether that is valid.
bool getDateTime(const QJsonValue& value, QDateTime& out);
bool getNumber(const QJsonValue& value, double& out);
// The number truncated toward zero; false for a value that is no number or does not fit.
bool getNumber(const QJsonValue& value, long long& out);
bool getString(const QJsonValue& value, QString& out);

// An Xbox Live token answer: the token, its instants and the first display claims that hold "uhs".
// The name only labels the log lines.
bool parseXTokenResponse(const QByteArray& data, Token& out, const QString& name);
// The game services' launcher login answer: the game token and its lifetime.
bool parseMojangResponse(const QByteArray& data, Token& out);
// The game profile of the signed-in account: id, name, the first active skin and the capes.
bool parseMinecraftProfile(const QByteArray& data, MinecraftProfile& out);
// The public profile lookup of another player, with its textures payload; the error text is meant
// to be shown.
std::expected<void, QString> parseMinecraftProfileMojang(const QByteArray& data, MinecraftProfile& out);

// The game's default skins on the texture host: classic arms and slim arms.
QString steveSkinUrl();
QString alexSkinUrl();

}  // namespace Parsers
