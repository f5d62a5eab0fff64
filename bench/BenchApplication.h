#pragma once

#include "app/Application.h"
#include "settings/SettingsObject.h"

#include <QString>

// What a benchmark's application object asks of the network stays on this machine.
namespace BenchSupport {

// A loopback port where nothing listens: a request there fails at once.
inline const QString NoServer = QStringLiteral("http://127.0.0.1:9");

// Points every service address the application object can be given at NoServer: the translation
// index, the news feed and the addresses the settings override (metadata, game resources, legacy
// Forge libraries). Right after initGlobalSettings, before initServices starts the index download;
// without settings, the first two only.
inline void servicesAtLoopback(Application& app)
{
    app.setTranslationFilesUrl(NoServer + QLatin1Char('/'));
    app.setNewsFeedUrl(NoServer + QStringLiteral("/feed.xml"));
    if (SettingsObject* settings = app.settings()) {
        for (const QString& key :
             {QStringLiteral("MetaURLOverride"), QStringLiteral("ResourceURLOverride"), QStringLiteral("LegacyFMLLibsURLOverride")})
            settings->set(key, NoServer + QLatin1Char('/'));
    }
}

}  // namespace BenchSupport
