#pragma once

#include <QString>
#include <QStringList>

// Everything fixed when the program is built; both programs carry the same values. The values come
// from CMake cache variables (see CMakeLists.txt beside this file), so a build can point every service
// address and credential elsewhere, for example at a test server on 127.0.0.1.
class Config {
public:
    // Fills every field with the build's values, then derives the channel and the updater flag.
    Config();

    QString launcherName;
    QString launcherBinaryName;
    QString launcherDisplayName;
    QString launcherCopyright;
    QString launcherDomain;
    QString launcherConfigFile;
    QString launcherSourceUrl;
    QString launcherAppId;
    QString launcherSvgFileName;
    QString launcherEnvName;

    int versionMajor = 0;
    int versionMinor = 0;
    int versionPatch = 0;
    QString versionChannel;

    bool updaterConfigured = false;
    bool javaDownloaderEnabled = false;

    QString buildPlatform;
    QString buildArtifact;
    QString buildDate;
    QString compilerName;
    QString compilerVersion;
    QString systemName;
    QString systemVersion;
    QString systemProcessor;

    QString updaterRepositoryUrl;
    QString updaterAltSourceA;
    QString updaterAltSourceB;

    QString userAgent;

    QString gitCommit;
    QString gitTag;
    QString gitRefspec;

    QString newsFeedUrl;
    QString newsPageUrl;
    QString helpUrl;
    QString helpPageUrl;
    QString loginCallbackUrl;

    // Built-in credentials; empty when the build was given none, and then the features that need one
    // stay off until the matching override setting holds a value.
    QString imgurClientId;
    QString msaClientId;
    QString flameApiKey;

    QString metaUrl;

    QString glfwLibraryName;
    QString openalLibraryName;
    QString sdlLibraryName;

    QString bugTrackerUrl;
    QString translationsUrl;
    QString matrixUrl;
    QString discordUrl;
    QString subredditUrl;

    QString resourceBaseUrl;
    QString libraryBaseUrl;
    QString imgurBaseUrl;
    // The image host's album page, "%1" standing for the album id.
    QString imgurAlbumUrl;
    QString fmlLibsBaseUrl;
    QString translationFilesUrl;
    QString ftbApiBaseUrl;
    QString legacyFtbCdnBaseUrl;
    QString atlDownloadServerUrl;
    QString atlApiBaseUrl;
    QString technicApiBaseUrl;
    QString technicApiBuild;
    QString modrinthStagingUrl;
    QString modrinthApiUrl;
    QStringList modrinthMrpackHosts;
    QString modrinthCdnHost;
    QString flameApiBaseUrl;
    QString flameCdnHost;
    // The platforms' public web sites, without a trailing slash: project pages are shown on them.
    QString modrinthSiteUrl;
    QString flameSiteUrl;

    // Sign-in services, as addresses without a trailing slash.
    QString msaLoginUrl;
    QString xboxUserAuthUrl;
    QString xstsAuthUrl;
    QString minecraftServicesUrl;
    QString texturesUrl;
    // The game's public profile service, where other players' skins are looked up.
    QString publicProfileUrl;

    // "12.0.0".
    QString versionString() const;
    // The version shown everywhere: the version string with "-" and the channel, unless the build is
    // stable or was made from the tag of that very version.
    QString printableVersionString() const;
    // "GNU - 12.2.0", or the compiler name alone without a version.
    QString compilerID() const;
    // "Linux 6.1.0 x86_64".
    QString systemID() const;

    // Recomputes the derived fields (stable fallback, channel, updater flag) from the plain ones; the
    // constructor ends with it. Public so that copies with other source-control facts can be derived.
    void deriveFields();
};

extern const Config BuildConfig;
