/*
 * Decides by scheme, host and path what kind of link a URL is and carries it to an import or to
 * the sign-in. process makes a new LinkImport per URL; a lookup or a confirmation fills in its
 * download address, downloadAndImport fetches that into the cache, and importLocalFile looks at
 * the file to choose between a new instance and an existing one. A lookup that fails, or a
 * question answered with no, leaves the address invalid, which downloadAndImport takes as the sign
 * to stop. Dialogs and downloads run modally on the main window, so the URLs are handled in turn.
 */
#include "ui/mainwindow/LinkDispatch.h"

#include "app/Application.h"
#include "buildconfig/BuildConfig.h"
#include "instances/InstanceList.h"
#include "instances/MinecraftInstance.h"
#include "net/Environment.h"
#include "net/HttpMetaCache.h"
#include "net/NetJob.h"
#include "platforms/FlameAPI.h"
#include "platforms/FlameVersionReader.h"
#include "platforms/ModrinthAPI.h"
#include "resources/ModFolderModel.h"
#include "resources/ResourcePackFolderModel.h"
#include "resources/ResourceUtils.h"
#include "resources/ShaderPackFolderModel.h"
#include "resources/TexturePackFolderModel.h"
#include "ui/dialogs/ImportResourceDialog.h"
#include "ui/mainwindow/MainWindow.h"
#include "utils/Json.h"
#include "worlds/WorldList.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QUrlQuery>

namespace {

Application* application()
{
    return launcherApplication();
}

InstanceList* instanceList()
{
    return application()->instances();
}

// The family's older scheme, still accepted for import links.
const QString olderScheme = QStringLiteral("zelthlauncher");

// Two forms count as an import: import as the host, in any letter case, or a path that starts with
// /import. confirmedImportAddress must be able to take the address out of both.
bool isImportLink(const QUrl& url)
{
    return url.host().toLower() == QLatin1String("import") || url.path().startsWith(QLatin1String("/import"), Qt::CaseInsensitive);
}

// Links of the program's own schemes may be sign-in answers, whose query holds the authorisation code,
// and logs can be uploaded: they show scheme and host only, other links no query.
QString loggableLink(const QUrl& url, const QString& ownScheme)
{
    if (url.scheme() == ownScheme || url.scheme() == olderScheme)
        return url.scheme() + QStringLiteral("://") + url.host();
    return url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

// The file record of a CurseForge answer: {"data": {...}}.
std::expected<ModPlatform::IndexedVersion, QString> readCurseForgeFile(const QByteArray& reply)
{
    const auto document = Json::requireDocument(reply, QStringLiteral("Document"));
    if (!document)
        return std::unexpected(document.error());
    // A missing key reads as an undefined value, so an answer without "data" fails this type
    // check, and the error text reaches the user through lookUpCurseForgeFile.
    const auto data = Json::requireIsType<QJsonObject>(document->object().value(QStringLiteral("data")), QStringLiteral("data"));
    if (!data)
        return std::unexpected(data.error());
    return FlameMod::loadIndexedPackVersion(*data, false);
}

}  // namespace

LinkDispatch::LinkDispatch(MainWindow* window, const Config& build) : m_window(window), m_build(build) {}

void LinkDispatch::process(QList<QUrl> urls)
{
    const QString ownScheme = m_build.launcherBinaryName;
    for (QUrl url : urls) {
        if (url.isEmpty() || url.toString().trimmed().isEmpty())
            continue;
        qDebug().noquote() << "Processing" << loggableLink(url, ownScheme);
        // A bare path such as /tmp/pack.zip has no scheme. As a file URL it passes isLocalFile
        // below instead of ending in the download branch. The loop works on a copy of the URL
        // because of this change.
        if (url.scheme().isEmpty())
            url.setScheme(QStringLiteral("file"));
        // Made anew for each URL, so that the version and pack ids of one link cannot reach the
        // next.
        LinkImport link;
        if (url.isLocalFile()) {
            importLocalFile(url.toLocalFile(), link);
            continue;
        }
        const QString scheme = url.scheme();
        const bool own = scheme == ownScheme;
        // The order of the tests matters. An install link of the program's own scheme has to be
        // caught before the sign-in test, which takes the remaining own links that are not
        // imports. What no test claims, such as a plain https link, ends in the last branch and is
        // downloaded from its own address without a question.
        if (scheme == QLatin1String("modrinth")) {
            importModrinthLink(url);
        } else if (scheme == QLatin1String("curseforge") || (own && url.host() == QLatin1String("install"))) {
            lookUpCurseForgeFile(url, link);
            downloadAndImport(link);
        } else if (own && !isImportLink(url)) {
            passSignInAnswer(url);
        } else if ((own || scheme == olderScheme) && isImportLink(url)) {
            link.download = confirmedImportAddress(url);
            downloadAndImport(link);
        } else {
            link.download = url;
            downloadAndImport(link);
        }
    }
}

void LinkDispatch::importModrinthLink(const QUrl& url)
{
    const QString project = ModrinthAPI::getModpackIdFromUrl(url);
    if (project.isEmpty()) {
        m_window->showMessage(tr("Error"),
                              tr("Unsupported Modrinth link.\n\n%1 currently only supports modpack links such as "
                                 "modrinth://modpack/fabulously-optimized.")
                                  .arg(m_build.launcherDisplayName),
                              QMessageBox::Critical);
        return;
    }
    // Nothing is downloaded here: the new-instance dialog gets the link itself, with the project
    // id beside it.
    m_window->addInstance(url.toString(), {{QStringLiteral("pack_id"), project}});
}

// A link of the curseforge scheme needs no platform; an install link must carry
// platform=curseforge, in any letter case. Both need addonId and fileId, and the first value
// counts where one is repeated: addonId=12&fileId=34 gives pack_id 12 and pack_version_id 34. The
// early returns leave link.download empty, so the caller's downloadAndImport does nothing.
void LinkDispatch::lookUpCurseForgeFile(const QUrl& url, LinkImport& link)
{
    const QUrlQuery query(url);
    if (url.scheme() != QLatin1String("curseforge")) {
        const QString platform = query.queryItemValue(QStringLiteral("platform")).toLower();
        if (platform != QLatin1String("curseforge")) {
            qDebug() << "Invalid mod distribution platform:" << platform;
            return;
        }
    }
    const QStringList addonIds = query.allQueryItemValues(QStringLiteral("addonId"));
    const QStringList fileIds = query.allQueryItemValues(QStringLiteral("fileId"));
    if (addonIds.isEmpty() || fileIds.isEmpty()) {
        qDebug().noquote() << "Invalid curseforge link:" << loggableLink(url, m_build.launcherBinaryName);
        return;
    }
    // Without a key the service answers nothing: that is said at once, and nothing is sent.
    const Net::Environment* network = Net::Environment::current();
    if (!network || !network->hasFlameAPIKey()) {
        m_window->showMessage(
            tr("Error"),
            tr("CurseForge is not available in this build: it has no CurseForge API key. A key can be set in Settings, Services."),
            QMessageBox::Critical);
        return;
    }
    link.extraInfo.insert(QStringLiteral("pack_id"), addonIds.first());
    link.extraInfo.insert(QStringLiteral("pack_version_id"), fileIds.first());

    // The reply holds the answer only once the job has succeeded, so it is read after
    // runModalTask. The task gets a bare pointer, and job has to stay in scope while it runs.
    const auto [job, reply] = FlameAPI::getFile(addonIds.first(), fileIds.first());
    if (!m_window->runModalTask(job.get()))
        return;
    qDebug().noquote() << "Returned CFURL Json:\n" << QString::fromUtf8(*reply);
    const auto file = readCurseForgeFile(*reply);
    if (!file) {
        m_window->showMessage(tr("Error"), file.error(), QMessageBox::Critical);
        return;
    }
    // Kept for installIntoInstance, which filters the instances by it and hands it on with the
    // installed file.
    link.version = *file;
    // A record with an empty download address gives an invalid URL. The user is then told to fetch
    // the file by hand, and downloadAndImport stops at the same invalid address.
    link.download = QUrl(file->downloadUrl);
    if (!link.download.isValid())
        m_window->showMessage(
            tr("Error"),
            tr("The modpack, mod, or resource %1 is blocked for third-parties! Please download it manually.").arg(file->fileName),
            QMessageBox::Critical);
}

QUrl LinkDispatch::confirmedImportAddress(const QUrl& url)
{
    const QUrlQuery query(url);
    QString target;
    if (query.hasQueryItem(QStringLiteral("url"))) {
        target = query.allQueryItemValues(QStringLiteral("url"), QUrl::PrettyDecoded).first();
    } else {
        // Without a url parameter the address is the rest of the path. The prefix "/import/" has
        // eight characters, so /import/abc gives abc; with import as the host only the leading
        // slash goes, and /abc gives abc as well. A bare /import under another host names no
        // address and leaves target empty.
        QString path = url.path();
        if (path.startsWith(QLatin1String("/import/"), Qt::CaseInsensitive))
            path = path.mid(8);
        else if (url.host().toLower() == QLatin1String("import") && path.startsWith(QLatin1Char('/')))
            path = path.mid(1);
        if (path != QLatin1String("/import"))
            target = path;
    }
    if (target.isEmpty()) {
        m_window->showMessage(tr("Error"), tr("Invalid import link: missing 'url' parameter."), QMessageBox::Critical);
        return {};
    }
    // Escapes still left in the value are decoded here, for links that encode the whole address.
    // fromUserInput completes an address without a scheme, such as a bare host name, to http. The
    // scheme is therefore tested on the result: what comes out as a file path or another scheme is
    // turned away.
    const QUrl address = QUrl::fromUserInput(QUrl::fromPercentEncoding(target.toUtf8()).trimmed(), QString(), QUrl::DefaultResolution);
    if (!address.isValid() || (address.scheme() != QLatin1String("https") && address.scheme() != QLatin1String("http"))) {
        m_window->showMessage(tr("Error"), tr("Invalid import link: URL must be http(s)."), QMessageBox::Critical);
        return {};
    }
    // Host and address come from outside: shown as they are, never as markup.
    QMessageBox question(QMessageBox::Question, tr("Install modpack"),
                         tr("Do you want to download and import a modpack from:\n%1\n\nURL:\n%2").arg(address.host(), address.toString()),
                         QMessageBox::Yes | QMessageBox::No, m_window);
    question.setTextFormat(Qt::PlainText);
    question.setDefaultButton(QMessageBox::Yes);
    // Closing the dialog without an answer does not return Yes either, so it counts as a refusal
    // and gives the empty URL.
    return question.exec() == QMessageBox::Yes ? address : QUrl();
}

void LinkDispatch::passSignInAnswer(const QUrl& url)
{
    QVariantMap values;
    // The values are passed on fully decoded. The map holds one value per name, so of a repeated
    // name the last one stays.
    for (const auto& [name, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
        values.insert(name, value);
    emit application()->oauthReplyRecieved(values);
}

void LinkDispatch::downloadAndImport(LinkImport& link)
{
    if (!link.download.isValid())
        return;
    // The cache cleans the path, so that ".." in a link cannot climb out of the base.
    const MetaEntry::Ptr entry =
        application()->metacache()->resolveEntry(QStringLiteral("general"), link.download.host() + QLatin1Char('/') + link.download.path());
    // Always ask the server, conditionally when a copy is cached.
    entry->stale = true;
    auto job = makeShared<NetJob>(tr("Modpack download"), application()->network());
    job->addNetAction(Net::Request::makeCached(link.download, entry, Net::Request::Option::ApiHeaders));
    const QString archive = entry->getFullPath();
    // The path comes from the cache entry, where the download is stored. The link goes along
    // because its version and ids are needed once the kind of the file is known.
    if (m_window->runModalTask(job.get()))
        importLocalFile(archive, link);
}

void LinkDispatch::importLocalFile(const QString& localPath, LinkImport& link)
{
    const QString path = QDir::toNativeSeparators(localPath);
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        qDebug() << "Ignoring invalid path" << path;
        return;
    }
    // The file itself, not the link it came by, decides where it goes: a kind in g_VALID_RESOURCES
    // goes into an existing instance, and the rest is offered as the source of a new one.
    const ModPlatform::ResourceType kind = ResourceUtils::identify(QFileInfo(path));
    if (ModPlatform::ResourceTypeUtils::g_VALID_RESOURCES.contains(kind))
        installIntoInstance(path, kind, link);
    else
        m_window->addInstance(path, link.extraInfo);
}

void LinkDispatch::installIntoInstance(const QString& path, ModPlatform::ResourceType kind, LinkImport& link)
{
    // Asked before the dialog opens, which would have no instance to offer.
    if (instanceList()->rowCount() == 0) {
        m_window->showMessage(
            tr("No instance!"),
            tr("No instance available to add the resource to.\nPlease create a new instance before attempting to install this "
               "resource again."),
            QMessageBox::Critical);
        return;
    }
    ImportResourceDialog dialog(path, kind, m_window);
    // Only a CurseForge lookup fills link.version; for a local file or another download it is
    // still as constructed.
    dialog.filterBy(link.version.mcVersion, link.version.loaders);
    if (dialog.exec() != QDialog::Accepted)
        return;
    qDebug() << "Adding resource" << path << "to" << dialog.selectedInstanceKey;
    // Null for an instance of another class, in which case the import ends here.
    auto* instance = qobject_cast<MinecraftInstance*>(instanceList()->getInstanceById(dialog.selectedInstanceKey));
    if (!instance)
        return;

    // The callback is handed to the folder model and must not depend on this call's locals or on
    // the window's life. It holds the path by value and the window through a QPointer, which turns
    // null when the window is deleted.
    const QPointer<MainWindow> window(m_window);
    const auto reportFailure = [window, path](bool installed) {
        if (!installed && window)
            window->showMessage(tr("Error"), tr("Failed to install %1.").arg(QFileInfo(path).fileName()), QMessageBox::Critical);
    };
    ResourceFolderModel* folder = nullptr;
    switch (kind) {
        case ModPlatform::ResourceType::MOD:
            folder = instance->loaderModList();
            break;
        case ModPlatform::ResourceType::RESOURCE_PACK:
            folder = instance->resourcePackList();
            break;
        case ModPlatform::ResourceType::SHADER_PACK:
            folder = instance->shaderPackList();
            break;
        case ModPlatform::ResourceType::TEXTURE_PACK:
            folder = instance->texturePackList();
            break;
        case ModPlatform::ResourceType::WORLD:
            // Installing a world gives its result directly, so the callback is called here instead
            // of being handed on.
            reportFailure(instance->worldList()->installWorld(QFileInfo(path)));
            return;
        default:
            qWarning() << "Importing of Data Packs not supported at this time. Ignoring" << path;
            return;
    }
    // The world and default cases have returned, so folder was assigned by one of the four cases
    // above.
    folder->installResourceWithFlameMetadata(path, link.version, reportFailure);
}
