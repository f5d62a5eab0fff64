/*
 * Converts an account record to and from its JSON form in the accounts file and supplies the texts
 * shown for it. saveState() and resumeStateFromV3() mirror each other through pairs of helpers for
 * tokens, textures and profiles, so a key changed on one side must change on the other. Reading is
 * lenient with tokens, where a missing field keeps its default, and strict with the profile, where
 * one bad mandatory part empties the whole profile. What is read back is marked Unconfirmed at
 * most.
 */
#include "accounts/AccountData.h"

#include "accounts/AuthServices.h"
#include "accounts/Parsers.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonArray>

#include <optional>

namespace {

// Whole seconds since the epoch; nothing for a value that is no number.
std::optional<QDateTime> instantFromSeconds(const QJsonValue& value)
{
    long long seconds = 0;
    // The caller then leaves its date invalid; using 0 instead would give a real date in 1970.
    if (!Parsers::getNumber(value, seconds))
        return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

void tokenToJSONV3(QJsonObject& account, const Token& token, const QString& key)
{
    if (!token.persistent)
        return;
    QJsonObject out;
    // Integer division drops the milliseconds: 1700000000999 is stored as 1700000000, so a
    // reloaded time can be up to 999 ms earlier.
    if (token.issuedAt.isValid())
        out[QStringLiteral("iat")] = token.issuedAt.toMSecsSinceEpoch() / 1000;
    if (token.expiresAt.isValid())
        out[QStringLiteral("exp")] = token.expiresAt.toMSecsSinceEpoch() / 1000;
    // Dates alone are not worth an entry: the key is written only when there is a token, a refresh
    // token or extra data.
    bool save = false;
    if (!token.token.isEmpty()) {
        out[QStringLiteral("token")] = token.token;
        save = true;
    }
    if (!token.refreshToken.isEmpty()) {
        out[QStringLiteral("refresh_token")] = token.refreshToken;
        save = true;
    }
    if (!token.extra.isEmpty()) {
        out[QStringLiteral("extra")] = QJsonObject::fromVariantMap(token.extra);
        save = true;
    }
    if (save)
        account[key] = out;
}

Token tokenFromJSONV3(const QJsonObject& account, const QString& key)
{
    Token out;
    // A missing key yields an empty object, so each check below fails and the token keeps its
    // defaults, including Validity::Absent.
    const QJsonObject stored = account.value(key).toObject();
    if (auto issued = instantFromSeconds(stored.value(QStringLiteral("iat"))))
        out.issuedAt = *issued;
    if (auto expires = instantFromSeconds(stored.value(QStringLiteral("exp"))))
        out.expiresAt = *expires;
    if (const QJsonValue token = stored.value(QStringLiteral("token")); token.isString()) {
        out.token = token.toString();
        // Depends on the "token" text alone; an entry with only a refresh token stays Absent.
        out.validity = Validity::Unconfirmed;
    }
    if (const QJsonValue refresh = stored.value(QStringLiteral("refresh_token")); refresh.isString())
        out.refreshToken = refresh.toString();
    if (const QJsonValue extra = stored.value(QStringLiteral("extra")); extra.isObject())
        out.extra = extra.toObject().toVariantMap();
    return out;
}

// Skins and capes share this layout and differ only in the third key, "variant" or "alias".
QJsonObject textureToJSON(const QString& id, const QString& url, const QString& thirdKey, const QString& third, const QByteArray& data)
{
    QJsonObject out;
    out[QStringLiteral("id")] = id;
    out[QStringLiteral("url")] = url;
    out[thirdKey] = third;
    // Left out when empty, which readTextureData() accepts as an absent value.
    if (!data.isEmpty())
        out[QStringLiteral("data")] = QString::fromLatin1(data.toBase64());
    return out;
}

QJsonObject profileToJSONV3(const MinecraftProfile& profile)
{
    QJsonObject out;
    out[QStringLiteral("id")] = profile.id;
    out[QStringLiteral("name")] = profile.name;
    if (!profile.currentCape.isEmpty())
        out[QStringLiteral("cape")] = profile.currentCape;
    const Skin& skin = profile.skin;
    // Written even when the skin is empty, because profileFromJSONV3() rejects a profile that has
    // no skin object. The capes array below is written for the same reason.
    out[QStringLiteral("skin")] = textureToJSON(skin.id, skin.url, QStringLiteral("variant"), skin.variant, skin.data);
    QJsonArray capes;
    for (const Cape& cape : profile.capes)
        capes.append(textureToJSON(cape.id, cape.url, QStringLiteral("alias"), cape.alias, cape.data));
    out[QStringLiteral("capes")] = capes;
    return out;
}

// A texture's "data": base64 text, or absent. False for anything else.
bool readTextureData(const QJsonObject& texture, QByteArray& data)
{
    const QJsonValue value = texture.value(QStringLiteral("data"));
    // Leaves data as the caller passed it, which is empty in both uses below.
    if (value.isUndefined())
        return true;
    if (!value.isString())
        return false;
    data = QByteArray::fromBase64(value.toString().toLatin1());
    return true;
}

bool allStrings(const QJsonObject& object, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        // An empty string passes; only a missing value or one of another type fails.
        if (!object.value(QLatin1String(key)).isString())
            return false;
    }
    return true;
}

// Logs the reason and returns a default profile in one expression. Its validity is Absent, so a
// rejected profile looks to callers like an account without one.
MinecraftProfile emptyProfileAfter(const char* warning)
{
    qWarning() << warning;
    return {};
}

MinecraftProfile profileFromJSONV3(const QJsonObject& account)
{
    const QJsonObject stored = account.value(QStringLiteral("profile")).toObject();
    // No stored profile is a normal state, so there is no warning.
    if (stored.isEmpty())
        return {};
    if (!allStrings(stored, {"id", "name"}))
        return emptyProfileAfter("mandatory profile attributes are missing or of unexpected type");
    MinecraftProfile out;
    out.id = stored.value(QStringLiteral("id")).toString();
    out.name = stored.value(QStringLiteral("name")).toString();

    const QJsonValue skinValue = stored.value(QStringLiteral("skin"));
    if (!skinValue.isObject())
        return emptyProfileAfter("skin is missing");
    const QJsonObject skin = skinValue.toObject();
    if (!allStrings(skin, {"id", "url", "variant"}))
        return emptyProfileAfter("mandatory skin attributes are missing or of unexpected type");
    out.skin.id = skin.value(QStringLiteral("id")).toString();
    // The stored address passes through secureTextureUrl() on each load, so the record holds the
    // converted form, and the next save writes that back.
    out.skin.url = AuthServices::secureTextureUrl(skin.value(QStringLiteral("url")).toString());
    out.skin.variant = skin.value(QStringLiteral("variant")).toString();
    if (!readTextureData(skin, out.skin.data))
        return emptyProfileAfter("skin data is something unexpected");

    const QJsonValue capes = stored.value(QStringLiteral("capes"));
    if (!capes.isArray())
        return emptyProfileAfter("capes is not an array!");
    for (const QJsonValue& capeValue : capes.toArray()) {
        if (!capeValue.isObject())
            return emptyProfileAfter("cape is not an object!");
        const QJsonObject storedCape = capeValue.toObject();
        if (!allStrings(storedCape, {"id", "url", "alias"}))
            return emptyProfileAfter("mandatory cape attributes are missing or of unexpected type");
        Cape cape;
        cape.id = storedCape.value(QStringLiteral("id")).toString();
        cape.url = AuthServices::secureTextureUrl(storedCape.value(QStringLiteral("url")).toString());
        cape.alias = storedCape.value(QStringLiteral("alias")).toString();
        if (!readTextureData(storedCape, cape.data))
            return emptyProfileAfter("cape data is something unexpected");
        // The map is keyed by id, so a later cape with the same id replaces an earlier one.
        out.capes[cape.id] = cape;
    }

    const QJsonValue currentCape = stored.value(QStringLiteral("cape"));
    // Has to follow the cape loop, since only a cape in the list can be current. With capes "a"
    // and "c" and a stored "cape" of "b", currentCape stays empty and the rest of the profile is
    // kept.
    if (currentCape.isString() && out.capes.contains(currentCape.toString()))
        out.currentCape = currentCape.toString();
    out.validity = Validity::Unconfirmed;
    return out;
}

}  // namespace

QJsonObject AccountData::saveState() const
{
    QJsonObject output;
    // The three sign-in tokens belong to MSA accounts only; the game token further down is written
    // for both types.
    if (type == AccountType::MSA) {
        output[QStringLiteral("type")] = QStringLiteral("MSA");
        output[QStringLiteral("msa-client-id")] = msaClientId;
        tokenToJSONV3(output, msaToken, QStringLiteral("msa"));
        tokenToJSONV3(output, userToken, QStringLiteral("utoken"));
        tokenToJSONV3(output, xstsToken, QStringLiteral("xrp-mc"));
    } else {
        output[QStringLiteral("type")] = QStringLiteral("Offline");
    }
    tokenToJSONV3(output, gameToken, QStringLiteral("ygg"));
    // Without an id the key is omitted, and loading then gives an empty profile.
    if (!profile.id.isEmpty())
        output[QStringLiteral("profile")] = profileToJSONV3(profile);
    return output;
}

// Both failing returns come before the first assignment, so a rejected entry leaves the record
// unchanged. Damaged tokens or a damaged profile do not make it fail; they are only loaded as
// empty.
bool AccountData::resumeStateFromV3(const QJsonObject& data)
{
    const QJsonValue typeValue = data.value(QStringLiteral("type"));
    if (!typeValue.isString()) {
        qWarning() << "Failed to parse account data: type is missing.";
        return false;
    }
    const QString typeText = typeValue.toString();
    if (typeText == QLatin1String("MSA")) {
        type = AccountType::MSA;
        if (const QJsonValue clientId = data.value(QStringLiteral("msa-client-id")); clientId.isString())
            msaClientId = clientId.toString();
        msaToken = tokenFromJSONV3(data, QStringLiteral("msa"));
        userToken = tokenFromJSONV3(data, QStringLiteral("utoken"));
        xstsToken = tokenFromJSONV3(data, QStringLiteral("xrp-mc"));
    } else if (typeText == QLatin1String("Offline")) {
        type = AccountType::Offline;
    } else {
        qWarning() << "Failed to parse account data: type is not recognized.";
        return false;
    }
    gameToken = tokenFromJSONV3(data, QStringLiteral("ygg"));
    // Older versions stored this text for offline accounts.
    if (gameToken.token == QLatin1String("offline"))
        gameToken.token = QStringLiteral("0");
    profile = profileFromJSONV3(data);
    // The account takes the validity of its profile and not of its tokens: one with a stored token
    // but no usable profile still loads, as Absent.
    validity = profile.validity;
    return true;
}

QString AccountData::accessToken() const
{
    return gameToken.token;
}

QString AccountData::profileId() const
{
    return profile.id;
}

QString AccountData::profileName() const
{
    // The result is a translated placeholder and not an empty string, so callers that need to know
    // whether a name exists must look at profile.name.
    if (profile.name.isEmpty())
        return QCoreApplication::translate("QObject", "No Minecraft profile");
    return profile.name;
}

QString AccountData::lastError() const
{
    return errorText;
}

// The enumeration value is the index into the table: Ready is 3 and selects the fourth entry. A
// new state needs its text at the matching position. The macros only mark the texts; translation
// happens at each call and so follows the current language.
QString getAccountStatus(AccountState state)
{
    // In the order of the enumeration.
    static const struct {
        const char* source;
        const char* comment;
    } texts[] = {
        QT_TRANSLATE_NOOP3("QObject", "Unchecked", "Account status"), QT_TRANSLATE_NOOP3("QObject", "Offline", "Account status"),
        QT_TRANSLATE_NOOP3("QObject", "Working", "Account status"),   QT_TRANSLATE_NOOP3("QObject", "Ready", "Account status"),
        QT_TRANSLATE_NOOP3("QObject", "Disabled", "Account status"),  QT_TRANSLATE_NOOP3("QObject", "Errored", "Account status"),
        QT_TRANSLATE_NOOP3("QObject", "Expired", "Account status"),   QT_TRANSLATE_NOOP3("QObject", "Gone", "Account status"),
    };
    // The unsigned conversion turns a negative value into a very large one, so the single
    // comparison below catches both ends of the range.
    const auto index = std::size_t(state);
    if (index >= std::size(texts))
        return QCoreApplication::translate("QObject", "Unknown", "Account status");
    return QCoreApplication::translate("QObject", texts[index].source, texts[index].comment);
}
