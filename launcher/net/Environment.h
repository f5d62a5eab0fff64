#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class HttpMetaCache;
class QNetworkAccessManager;
class QObject;

namespace Net {

// The addresses of the mod platforms whose requests carry credentials, and of the sign-in services
// (without a trailing slash); the ATLauncher and Technic bases, which end in "/", the build name the
// Technic API is told, and the FTB modpack API base (without a trailing slash).
struct ServiceAddresses {
    QString flameApiBaseUrl;
    QString flameCdnHost;
    QString modrinthApiUrl;
    QString modrinthStagingUrl;
    QString modrinthCdnHost;
    QString msaLoginUrl;
    QString xboxUserAuthUrl;
    QString xstsAuthUrl;
    QString minecraftServicesUrl;
    QString texturesUrl;
    QString publicProfileUrl;
    QString technicApiBaseUrl;
    QString technicApiBuild;
    QString atlDownloadServerUrl;
    QString atlApiBaseUrl;
    // The hosts whose https files a Modrinth pack may name without asking the user.
    QStringList modrinthMrpackHosts;
    QString ftbApiBaseUrl;
    // The legacy FTB distribution server, ending in "/".
    QString legacyFtbBaseUrl;
    // The server of the translation index and the compiled translations, ending in "/"; empty asks nothing.
    QString translationFilesUrl;
    // The image host's API base, ending in "/", and the build's client id there (empty: no uploads).
    QString imgurBaseUrl;
    QString imgurClientId;
    // The web page of an album, with "%1" for its identifier.
    QString imgurAlbumUrl;
};

// One row of a failed download job: the address and the error text.
struct FailedRequestReport {
    QUrl url;
    QString error;
};

// What a download job that gave up tells the user before asking whether to try again.
struct JobFailureReport {
    QString jobName;
    int attempts = 0;
    int requests = 0;
    int failed = 0;
    QList<FailedRequestReport> failures;
};

// Defaults that apply in a process without an environment.
inline constexpr int defaultRequestTimeout = 15;
inline constexpr int defaultConcurrentDownloads = 6;
inline constexpr int defaultNetworkRetryLimit = 3;

// What requests and jobs need of the program they run in: the shared network access manager, the
// download cache index, the user agent, the network settings, the platform credentials and a way to
// ask the user about a failed job. The launcher's application sets its own; a test sets its own.
class Environment {
public:
    virtual ~Environment() = default;

    virtual QNetworkAccessManager* network() const = 0;
    // Null when the program keeps no download cache index.
    virtual HttpMetaCache* metacache() const = 0;
    virtual QString getUserAgent() const = 0;

    // "RequestTimeout": transfer time-out of one request, in seconds.
    virtual int requestTimeout() const = 0;
    // "NumberOfConcurrentDownloads": parallel requests of a download job.
    virtual int numberOfConcurrentDownloads() const = 0;
    // "NetworkRetryLimit": retry rounds of a download job.
    virtual int networkRetryLimit() const = 0;

    // Whether a CurseForge API key was configured when the program started.
    virtual bool hasFlameAPIKey() const = 0;
    virtual QString getFlameAPIKey() const = 0;
    virtual QString getModrinthAPIToken() const = 0;
    virtual ServiceAddresses serviceAddresses() const = 0;
    // The address the user set under a service's override setting key; empty when none is set.
    virtual QString serviceAddressOverride(const QString& overrideKey) const { return QString(); }

    // Offers the user to try the failed requests of a job again, without blocking; answer(true) means
    // try again. The answer is dropped when context is destroyed first. False when nobody can be
    // asked, and then answer is never called.
    virtual bool askToRetry(const JobFailureReport& report, QObject* context, std::function<void(bool retry)> answer) = 0;

    // The environment set by setCurrent, else the running application object when it is one, else null.
    static Environment* current();
    static void setCurrent(Environment* environment);
};

// The service address the user set under the override key, or the build's own when none is set.
QString serviceAddress(const QString& overrideKey, const QString& builtIn);

}  // namespace Net
