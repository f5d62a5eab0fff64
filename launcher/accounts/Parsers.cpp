/*
 * Turns JSON answers of the Xbox, Minecraft and session services into tokens and profiles. Each
 * parser reads the body through readAnswer, which logs it redacted, then checks the fields it
 * needs with the typed getters and stops at the first bad one. Results are written into the
 * caller's object as parsing proceeds, and validity is set to Confirmed last. After a failure the
 * object may therefore be partly filled, and the caller has to discard it or ignore it.
 */
#include "accounts/Parsers.h"

#include "accounts/AuthServices.h"
#include "accounts/CredentialsLog.h"
#include "utils/Json.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

namespace Parsers {

namespace {

bool isString(const QJsonObject& object, const char* key)
{
    // Tells a missing or differently typed value from an empty text, which stringOf cannot do.
    return object.value(QLatin1String(key)).isString();
}

QString stringOf(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toString();
}

// The default skin of a profile id: the two halves of its 32 hex digits folded into one number whose
// parity picks the arm model.
Skin defaultSkinFor(QString profileId)
{
    Skin skin;
    skin.id = QStringLiteral("00000000-0000-0000-0000-000000000000");
    skin.variant = QStringLiteral("CLASSIC");
    skin.url = steveSkinUrl();
    // Ids come with or without dashes. If what is left is not 32 digits long, the classic skin
    // stands.
    profileId.remove(QLatin1Char('-'));
    if (profileId.size() != 32)
        return skin;
    const quint64 a = profileId.left(16).toULongLong(nullptr, 16);
    const quint64 b = profileId.right(16).toULongLong(nullptr, 16);
    const quint64 x = a ^ b;
    // Folding XORs the id's four 32-bit words, so the parity depends on the last digit of each
    // group of eight. Last digits 1, 0, 0, 0 give an odd number and SLIM; 1, 1, 0, 0 give an even
    // one and CLASSIC.
    const quint32 h = quint32(x >> 32) ^ quint32(x & 0xffffffffu);
    if (h % 2 == 1) {
        skin.variant = QStringLiteral("SLIM");
        skin.url = alexSkinUrl();
    }
    return skin;
}

// Announces the reading, writes the answer (redacted) to the credentials log and reads it as an object.
Json::Result<QJsonObject> readAnswer(const QString& announcement, const QByteArray& data, const QString& what)
{
    qDebug().noquote() << announcement;
    qCDebug(authCredentials) << CredentialsLog::redacted(data);
    return Json::requireObject(data, what);
}

// Who answered and where, for the warnings about answers that are not JSON.
QString endpointName(AuthServices::Service service, const QString& path)
{
    return AuthServices::url(service, path).host() + path;
}

}  // namespace

bool getDateTime(const QJsonValue& value, QDateTime& out)
{
    if (!value.isString())
        return false;
    // Text that is no ISO date still overwrites out, with an invalid time; a value that is not a
    // string leaves it alone.
    out = QDateTime::fromString(value.toString(), Qt::ISODate);
    return out.isValid();
}

bool getNumber(const QJsonValue& value, double& out)
{
    // JSON has one number type, so this accepts whole numbers too. Numbers in quotes are refused.
    if (!value.isDouble())
        return false;
    out = value.toDouble();
    return true;
}

bool getNumber(const QJsonValue& value, long long& out)
{
    if (!value.isDouble())
        return false;
    // Fractions are cut towards zero: 3.9 gives 3 and -3.9 gives -3. The bound lies just under the
    // largest long long, about 9.22e18, and the negated comparison would turn away a NaN as well.
    const double truncated = std::trunc(value.toDouble());
    // Beyond this the conversion is undefined.
    if (!(std::abs(truncated) < 9.2e18))
        return false;
    out = static_cast<long long>(truncated);
    return true;
}

bool getString(const QJsonValue& value, QString& out)
{
    if (!value.isString())
        return false;
    out = value.toString();
    return true;
}

bool parseXTokenResponse(const QByteArray& data, Token& out, const QString& name)
{
    const auto object = readAnswer(QStringLiteral("Parsing %1:").arg(name), data, QStringLiteral("xbox live auth response"));
    if (!object) {
        qWarning() << "Failed to parse response from" << AuthServices::xboxUserAuthHost << "as JSON:" << object.error();
        return false;
    }
    if (!getDateTime(object->value(QStringLiteral("IssueInstant")), out.issuedAt)) {
        qWarning() << "User IssueInstant is not a timestamp";
        return false;
    }
    if (!getDateTime(object->value(QStringLiteral("NotAfter")), out.expiresAt)) {
        qWarning() << "User NotAfter is not a timestamp";
        return false;
    }
    if (!getString(object->value(QStringLiteral("Token")), out.token)) {
        qWarning() << "User Token is not a string";
        return false;
    }
    // A missing DisplayClaims reads as an empty object, so it ends in the same failure as a
    // missing xui.
    const QJsonValue xui = object->value(QStringLiteral("DisplayClaims")).toObject().value(QStringLiteral("xui"));
    if (!xui.isArray()) {
        qWarning() << "Missing xui claims array";
        return false;
    }
    QJsonObject claims;
    // The first object with a "uhs" claim, the user hash, is taken; later ones are not looked at.
    for (const QJsonValue& element : xui.toArray()) {
        if (element.isObject() && element.toObject().contains(QStringLiteral("uhs"))) {
            claims = element.toObject();
            break;
        }
    }
    // A chosen element holds at least "uhs", so empty claims mean that none was found.
    if (claims.isEmpty()) {
        qWarning() << "Missing uhs";
        return false;
    }
    // The other claims beside "uhs" are copied too, under their own names. One that is not text
    // fails the whole answer, though claims before it are already in extra.
    for (auto it = claims.begin(); it != claims.end(); ++it) {
        if (!it.value().isString()) {
            qWarning() << "display claim" << it.key() << "is not a string...";
            return false;
        }
        out.extra[it.key()] = it.value().toString();
    }
    out.validity = Validity::Confirmed;
    qDebug() << name << "is valid.";
    return true;
}

bool parseMojangResponse(const QByteArray& data, Token& out)
{
    const auto object = readAnswer(QStringLiteral("Parsing Mojang response..."), data, QStringLiteral("mojang login response"));
    if (!object) {
        qWarning() << "Failed to parse response from"
                   << endpointName(AuthServices::Service::MinecraftServices, QStringLiteral("/launcher/login"))
                   << "as JSON:" << object.error();
        return false;
    }
    // The answer gives a lifetime, not a time, so the expiry is counted from this machine's clock
    // at parsing: 86400 means the same time tomorrow.
    long long expiresIn = 0;
    if (!getNumber(object->value(QStringLiteral("expires_in")), expiresIn)) {
        qWarning() << "expires_in is not a valid number";
        return false;
    }
    out.issuedAt = QDateTime::currentDateTimeUtc();
    out.expiresAt = out.issuedAt.addSecs(expiresIn);
    QString username;
    if (!getString(object->value(QStringLiteral("username")), username)) {
        qWarning() << "username is not valid";
        return false;
    }
    if (!getString(object->value(QStringLiteral("access_token")), out.token)) {
        qWarning() << "access_token is not valid";
        return false;
    }
    out.validity = Validity::Confirmed;
    qDebug() << "Mojang response is valid.";
    return true;
}

// Strict about id and name, lenient about the rest: a skin or cape with missing fields is skipped
// and the profile is still valid.
bool parseMinecraftProfile(const QByteArray& data, MinecraftProfile& out)
{
    const auto object = readAnswer(QStringLiteral("Parsing Minecraft profile..."), data, QStringLiteral("xbox live profile response"));
    if (!object) {
        qWarning() << "Minecraft profile response is not valid JSON:" << object.error();
        return false;
    }
    if (!getString(object->value(QStringLiteral("id")), out.id)) {
        qWarning() << "Minecraft profile id is not a string";
        return false;
    }
    if (!getString(object->value(QStringLiteral("name")), out.name)) {
        qWarning() << "Minecraft profile name is not a string";
        return false;
    }

    // The first complete skin marked ACTIVE is used. If there is none, or no skins array, out.skin
    // keeps what it held.
    for (const QJsonValue& element : object->value(QStringLiteral("skins")).toArray()) {
        const QJsonObject skin = element.toObject();
        if (!isString(skin, "id") || stringOf(skin, "state") != QLatin1String("ACTIVE") || !isString(skin, "url") ||
            !isString(skin, "variant"))
            continue;
        out.skin = {stringOf(skin, "id"), AuthServices::secureTextureUrl(stringOf(skin, "url")), stringOf(skin, "variant"), {}};
        break;
    }

    QString currentCape;
    for (const QJsonValue& element : object->value(QStringLiteral("capes")).toArray()) {
        const QJsonObject cape = element.toObject();
        if (!isString(cape, "id") || !isString(cape, "state"))
            continue;
        const QString id = stringOf(cape, "id");
        if (stringOf(cape, "state") == QLatin1String("ACTIVE"))
            currentCape = id;
        if (!isString(cape, "url") || !isString(cape, "alias"))
            continue;
        out.capes[id] = {id, AuthServices::secureTextureUrl(stringOf(cape, "url")), stringOf(cape, "alias"), {}};
    }
    // Assigned even when no cape was active, so that an earlier choice does not linger.
    out.currentCape = currentCape;
    out.validity = Validity::Confirmed;
    return true;
}

// Reads the session server's form of a profile, where the textures are a second JSON document,
// base64-encoded inside a property. The id and name come first because the default skin depends on
// the id.
std::expected<void, QString> parseMinecraftProfileMojang(const QByteArray& data, MinecraftProfile& out)
{
    const auto object = readAnswer(QStringLiteral("Parsing Minecraft profile..."), data, QStringLiteral("mojang minecraft profile"));
    if (!object)
        return std::unexpected(object.error());
    const auto id = Json::requireIsType<QString>(*object, QStringLiteral("id"), QStringLiteral("__placeholder__"));
    if (!id)
        return std::unexpected(id.error());
    out.id = *id;
    const auto name = Json::requireIsType<QString>(*object, QStringLiteral("name"), QStringLiteral("__placeholder__"));
    if (!name)
        return std::unexpected(name.error());
    out.name = *name;

    QByteArray payload;
    for (const QJsonValue& element : object->value(QStringLiteral("properties")).toArray()) {
        const QJsonObject property = element.toObject();
        const QJsonValue value = property.value(QStringLiteral("value"));
        if (property.value(QStringLiteral("name")) != QJsonValue(QStringLiteral("textures")) || !value.isString())
            continue;
        // Malformed base64 decodes to nothing instead of a damaged text, so the loop moves on to
        // the next "textures" property. The first that yields bytes wins.
        payload = QByteArray::fromBase64(value.toString().toUtf8(), QByteArray::AbortOnBase64DecodingErrors);
        if (!payload.isEmpty())
            break;
    }
    if (payload.isEmpty())
        return std::unexpected(QStringLiteral("No texture payload data"));
    const auto payloadObject = Json::requireObject(payload, QStringLiteral("session texture payload"));
    if (!payloadObject)
        return std::unexpected(payloadObject.error());
    const auto textures = Json::requireIsType<QJsonObject>(*payloadObject, QStringLiteral("textures"), QStringLiteral("__placeholder__"));
    if (!textures)
        return std::unexpected(textures.error());

    // Starts from the default so that a player without a skin of their own still gets one; a SKIN
    // entry below replaces its address.
    Skin skin = defaultSkinFor(out.id);
    Cape cape;
    for (auto it = textures->begin(); it != textures->end(); ++it) {
        if (!it.value().isObject())
            continue;
        const QJsonObject texture = it.value().toObject();
        if (it.key() != QLatin1String("SKIN") && it.key() != QLatin1String("CAPE"))
            continue;
        // Unknown texture kinds were skipped above, but a skin or cape without an address makes
        // the whole profile fail.
        const auto url = Json::requireIsType<QString>(texture, QStringLiteral("url"), QStringLiteral("__placeholder__"));
        if (!url)
            return std::unexpected(url.error());
        if (it.key() == QLatin1String("CAPE")) {
            cape.url = AuthServices::secureTextureUrl(*url);
            cape.alias = QStringLiteral("cape");
            continue;
        }
        skin.url = AuthServices::secureTextureUrl(*url);
        if (const QJsonValue model = texture.value(QStringLiteral("metadata")).toObject().value(QStringLiteral("model")); model.isString())
            skin.variant = model.toString();
    }

    out.skin = skin;
    // The alias doubles as the sign that a cape was found. This form names no cape id, so the
    // alias also serves as the key, and the single entry replaces the earlier capes. Without a
    // cape, out.capes and out.currentCape stay as they were.
    if (cape.alias == QLatin1String("cape")) {
        out.capes = {{cape.alias, cape}};
        out.currentCape = cape.alias;
    }
    out.validity = Validity::Confirmed;
    return {};
}

// Goes with the CLASSIC arm model in defaultSkinFor; image and model have to be changed together.
QString steveSkinUrl()
{
    return AuthServices::url(AuthServices::Service::Textures,
                             QStringLiteral("/texture/1a4af718455d4aab528e7a61f86fa25e6a369d1768dcb13f7df319a713eb810b"))
        .toString();
}

// The SLIM counterpart, chosen for ids whose folded number is odd.
QString alexSkinUrl()
{
    return AuthServices::url(AuthServices::Service::Textures,
                             QStringLiteral("/texture/83cee5ca6afcdb171285aa00e8049c297b2dbeba0efb8ff970a5677a1b644032"))
        .toString();
}

}  // namespace Parsers
