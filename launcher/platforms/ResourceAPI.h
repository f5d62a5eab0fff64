#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <expected>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "components/ModLoaderType.h"
#include "net/NetJob.h"
#include "net/RPC.h"
#include "net/Request.h"
#include "platforms/Category.h"
#include "platforms/Dependency.h"
#include "platforms/IndexedPack.h"
#include "platforms/IndexedVersion.h"
#include "platforms/ResourceProvider.h"
#include "platforms/ResourceType.h"
#include "platforms/Side.h"
#include "utils/Version.h"

// What the rest of the system asks of a mod platform, without knowing which one. A platform supplies
// addresses, request descriptions and readers; the drivers here turn them into unstarted download jobs
// that parse, filter and sort the answers. The platforms are constant objects that live for the whole run.
class ResourceAPI {
public:
    // One way a platform can order search results.
    struct SortingMethod {
        // The platform's numeric id (CurseForge sends it).
        int index = 0;
        // The platform's text id (Modrinth sends it).
        QString name;
        // Translated, for the sort chooser.
        QString readableName;
    };

    // Content disclosures whose projects a search can leave out (Modrinth only).
    enum class Disclosure : quint8 {
        AiContent = 1,
        AiContentCode = 2,
        AiContentAssets = 3,
        AiContentText = 4,
        AiContentFunctionality = 5,
        Advertisements = 6,
        EpilepsyTriggers = 7,
        SystemInteractions = 8,
        Telemetry = 9,
        TelemetryOptIn = 10,
        TelemetryOptOut = 11,
        TelemetryAlwaysActive = 12,
        DerivativeWork = 13,
        PaidFeatures = 14,
        Archived = 15,
    };

    // One page of a search; a default value asks for mods from the first result, without filters.
    struct SearchArgs {
        ModPlatform::ResourceType type = ModPlatform::ResourceType::MOD;
        int offset = 0;
        // Absent sends no text; present but empty still sends an empty one.
        std::optional<QString> search;
        // Absent leaves the platform's default order.
        std::optional<SortingMethod> sorting;
        // Empty: any loader.
        QSet<ModLoaderType> loaders;
        std::optional<std::vector<Version>> versions;
        std::optional<ModPlatform::Side> side;
        std::optional<QStringList> categoryIds;
        // Only open-source projects (Modrinth only).
        bool openSource = false;
        // Left out of the results (Modrinth only).
        QList<Disclosure> disclosures;
    };

    // The files of one project.
    struct VersionSearchArgs {
        // Its addonId addresses the request and its name names the job.
        ModPlatform::IndexedPack::Ptr pack;
        std::optional<std::vector<Version>> mcVersions;
        // Empty: any loader.
        QSet<ModLoaderType> loaders;
        // Handed to the platform's version reader.
        ModPlatform::ResourceType resourceType = ModPlatform::ResourceType::MOD;
        bool includeChangelog = false;
    };

    // The lookup of the newest file that satisfies one dependency.
    struct DependencySearchArgs {
        ModPlatform::Dependency dependency;
        // The instance's game version and loaders.
        Version mcVersion;
        QSet<ModLoaderType> loaders;
        bool includeChangelog = false;
    };

    // The handlers of an asynchronous driver. onSucceed and onFail are required; onAbort may be empty.
    template <typename T>
    struct Callback {
        // May modify or move from the result.
        std::function<void(T&)> onSucceed;
        // The reason and the HTTP status of the reply, -1 when there is none.
        std::function<void(const QString& reason, int status)> onFail;
        std::function<void()> onAbort;
    };

    // An unstarted job with one request, and that request's reply bytes, complete once the job succeeded.
    using JobAndReply = std::pair<NetJob::Ptr, QByteArray*>;
    // A request description with the function that turns its reply into a T.
    template <typename T>
    using Call = std::pair<Net::Request::Spec, typename Net::RPC::Sink<T>::ParseFunc>;

    // The client of the platform: CurseForge's for FLAME, else Modrinth's.
    static const ResourceAPI& forProvider(ModPlatform::ResourceProvider provider);

    virtual QList<SortingMethod> getSortingMethods() const = 0;
    virtual bool supportsModLoader(ModLoaderType loader) const = 0;
    virtual JobAndReply getProjects(QList<QString> ids) const = 0;
    // The newest file satisfying the dependency, or a default version (invalid fileId) when none does.
    // No job when the platform gives no address or a handler is missing. An abort calls no handler.
    virtual NetJob::Ptr getDependencyVersion(const DependencySearchArgs& args,
                                             const Callback<ModPlatform::IndexedVersion>& callbacks) const;
    virtual Call<ModPlatform::IndexedPack> getProject(const QString& addonId) const = 0;
    // A request that fills the project's extra data; none when the project answer already carries it.
    virtual std::optional<Call<bool>> getProjectExtra(ModPlatform::IndexedPack& pack) const;
    virtual Call<QList<ModPlatform::IndexedPack>> searchProjects(const SearchArgs& args) const = 0;
    // Names the platform in logs and job names.
    virtual QString debugName() const;
    // None when the platform cannot serve the request.
    virtual std::optional<QString> getVersionsURL(const VersionSearchArgs& args) const = 0;
    virtual std::optional<QString> getDependencyURL(const DependencySearchArgs& args) const = 0;
    virtual std::expected<ModPlatform::IndexedVersion, QString> loadIndexedPackVersion(const QJsonObject& obj,
                                                                                       ModPlatform::ResourceType type) const = 0;
    virtual JobAndReply getModCategories() const = 0;
    virtual QList<ModPlatform::Category> loadModCategories(const QByteArray& response) const = 0;

    // One project, with its extra data after it when asked and the platform needs a second request. The
    // record lives in the job and is complete once the job succeeded. Both null when no request can be made.
    std::pair<NetJob::Ptr, ModPlatform::IndexedPack*> getProjectTask(const QString& addonId, bool withExtraData, bool askRetry) const;
    // One page of results; the list lives in the job.
    std::pair<NetJob::Ptr, QList<ModPlatform::IndexedPack>*> searchProjectsTask(const SearchArgs& args) const;
    // Every downloadable file of the project, newest first. No job when the platform gives no address, the
    // project is missing or a handler is missing.
    NetJob::Ptr getProjectVersions(const VersionSearchArgs& args, const Callback<QList<ModPlatform::IndexedVersion>>& callbacks) const;

protected:
    // The platforms are never deleted through the interface.
    ~ResourceAPI() = default;

    // A job of that name whose only request is the given one, with its reply bytes.
    static JobAndReply singleRequestJob(const QString& name, const std::pair<Net::Request::Ptr, QByteArray*>& request);
    // The reply as a log line shows it: at most its first 4 KiB.
    static QByteArray replyForLog(const QByteArray& reply);
    // A search answer: each entry of the array under arrayKey of the top-level object, as a new record
    // filled by readPack. The first entry that does not read fails the whole page.
    using PackReader = std::expected<void, QString> (*)(ModPlatform::IndexedPack& pack, const QJsonObject& obj);
    static std::expected<QList<ModPlatform::IndexedPack>, QString> readSearchPage(const QByteArray& bytes,
                                                                                  const QString& documentName,
                                                                                  const QString& arrayKey,
                                                                                  PackReader readPack);
};

Q_DECLARE_METATYPE(ResourceAPI::SearchArgs)
Q_DECLARE_METATYPE(ResourceAPI::VersionSearchArgs)
