#pragma once

#include <QString>
#include <QUrl>

// Where the sign-in services are reached (the current network environment's service addresses) and
// the names they know each other by, which stay the same wherever they are reached.
namespace AuthServices {

enum class Service { MicrosoftLogin, XboxUserAuth, Xsts, MinecraftServices, Textures, PublicProfile };

// The service's configured address followed by the path; empty without a network environment.
QUrl url(Service service, const QString& path);

// "http://" followed by the texture host becomes the configured texture address (by default the same
// host over https); other addresses stay as they are.
QString secureTextureUrl(QString url);

// Sent as the user authentication's "SiteName".
inline const QString xboxUserAuthHost = QStringLiteral("user.auth.xboxlive.com");
// The relying party of the user authentication.
inline const QString xboxLiveRelyingParty = QStringLiteral("http://auth.xboxlive.com");
// The relying party of the game services' XSTS token: "rp://", their host name and "/".
inline const QString minecraftServicesRelyingParty = QStringLiteral("rp://api.minecraftservices.com/");

}  // namespace AuthServices
