#include "ui/creation/PackLogoLoader.h"

#include "app/Application.h"
#include "app/buildconfig/BuildConfig.h"
#include "net/HttpMetaCache.h"

#include <QAbstractItemModel>
#include <QFileInfo>

namespace {

constexpr qsizetype longestLogoName = 100;

bool isPlainNameCharacter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') || c == QLatin1Char('_') || c == QLatin1Char('-');
}

}  // namespace

PackLogoLoader::Source PackLogoLoader::atlauncher()
{
    return {QStringLiteral("ATLauncherPacks"), QStringLiteral("ATLauncher Icon Download %1"), Net::Request::Option::ApiHeaders,
            QStringLiteral("atlauncher-placeholder")};
}

PackLogoLoader::Source PackLogoLoader::curseForge()
{
    return {QStringLiteral("FlamePacks"), QStringLiteral("Flame Icon Download %1"), Net::Request::Option::ApiHeaders,
            QStringLiteral("screenshot-placeholder")};
}

PackLogoLoader::Source PackLogoLoader::ftb()
{
    Source source{QStringLiteral("FTBPacks"), QStringLiteral("FTB Icon Download %1"), Net::Request::Option::NoOptions,
                  QStringLiteral("screenshot-placeholder")};
    source.loadedAfterFailure = true;
    source.placeholderForEmptyLogo = true;
    return source;
}

PackLogoLoader::Source PackLogoLoader::legacyFtb()
{
    Source source{QStringLiteral("FTBPacks"), QStringLiteral("FTB Icon Download for %1"), Net::Request::Option::ApiHeaders,
                  QStringLiteral("screenshot-placeholder")};
    source.loadedAfterFailure = true;
    source.urlOf = [](const QString& name) { return BuildConfig.legacyFtbCdnBaseUrl + QStringLiteral("static/") + name; };
    return source;
}

PackLogoLoader::Source PackLogoLoader::modrinth()
{
    Source source{QStringLiteral("ModrinthModpacks"), QStringLiteral("Modrinth Icon Download %1"), Net::Request::Option::ApiHeaders,
                  QStringLiteral("screenshot-placeholder")};
    source.skip = [](const QString&, const QString& url) { return url.isEmpty(); };
    return source;
}

PackLogoLoader::Source PackLogoLoader::technic()
{
    Source source{QStringLiteral("TechnicPacks"), QStringLiteral("Technic Icon Download %1"), Net::Request::Option::ApiHeaders,
                  QStringLiteral("screenshot-placeholder")};
    // A pack without an icon.
    source.skip = [](const QString& name, const QString&) { return name == QLatin1String("null"); };
    return source;
}

PackLogoLoader::PackLogoLoader(Source source,
                               QAbstractItemModel* list,
                               RowLogoName rowLogoName,
                               HttpMetaCache* cache,
                               QNetworkAccessManager* network)
    : QObject(list),
      m_source(std::move(source)),
      m_list(list),
      m_rowLogoName(std::move(rowLogoName)),
      m_cache(cache ? cache : launcherApplication()->metacache()),
      m_network(network ? network : launcherApplication()->network())
{
}

// A download that is still running reports to nobody.
PackLogoLoader::~PackLogoLoader()
{
    for (Logo& logo : m_logos) {
        if (!logo.runningJob)
            continue;
        logo.runningJob->disconnect(this);
        logo.runningJob->abort();
    }
}

QString PackLogoLoader::plainLogoName(const QString& name)
{
    QString plain = name;
    for (QChar& c : plain) {
        if (!isPlainNameCharacter(c))
            c = QLatin1Char('_');
    }
    while (plain.startsWith(QLatin1Char('.')))
        plain.remove(0, 1);
    return plain.left(longestLogoName);
}

QIcon PackLogoLoader::placeholder() const
{
    return QIcon::fromTheme(m_source.placeholder);
}

QVariant PackLogoLoader::decoration(const QString& name, const QString& url)
{
    const auto logo = m_logos.constFind(name);
    if (logo != m_logos.cend() && logo->loaded) {
        if (logo->loadedIcon.isNull() && m_source.placeholderForEmptyLogo)
            return placeholder();
        return logo->loadedIcon;
    }
    requestLogo(name, url);
    return placeholder();
}

void PackLogoLoader::requestLogo(const QString& name, const QString& givenUrl)
{
    if (m_logos.contains(name))
        return;
    const QString url = m_source.urlOf ? m_source.urlOf(name) : givenUrl;
    const QString fileName = plainLogoName(name);
    if (fileName.isEmpty() || (m_source.skip && m_source.skip(name, url)))
        return;
    const MetaEntry::Ptr entry = m_cache->resolveEntry(m_source.cacheBase, QStringLiteral("logos/") + fileName);
    auto job = makeShared<NetJob>(m_source.jobName.arg(fileName), m_network, -1);
    job->setAskRetry(false);
    job->addNetAction(Net::Request::makeCached(QUrl(url, QUrl::TolerantMode), entry, m_source.options));
    connect(job.get(), m_source.loadedAfterFailure ? &Task::finished : &Task::succeeded, this, [this, name] { logoLoaded(name); });
    connect(job.get(), &Task::failed, this, [this, name] { logoFailed(name); });
    Logo& logo = m_logos[name];
    logo.cacheFilePath = entry->getFullPath();
    logo.runningJob = job;
    // The job's request starts from the event loop, so the logo is pending before either handler runs.
    job->start();
}

void PackLogoLoader::getLogo(const QString& name, const QString& url, Callback callback)
{
    requestLogo(name, url);
    const auto logo = m_logos.find(name);
    if (logo == m_logos.end())
        return;
    if (logo->loaded)
        callback(logo->cacheFilePath);
    else if (logo->runningJob)
        logo->waiting.append(std::move(callback));
}

bool PackLogoLoader::isLoaded(const QString& name) const
{
    return m_logos.value(name).loaded;
}

bool PackLogoLoader::isPending(const QString& name) const
{
    return bool(m_logos.value(name).runningJob);
}

bool PackLogoLoader::hasFailed(const QString& name) const
{
    return m_logos.value(name).hasFailed;
}

void PackLogoLoader::logoLoaded(const QString& name)
{
    Logo& logo = m_logos[name];
    logo.runningJob.reset();
    // The file as it is (views scale the picture); without a file the logo is empty.
    logo.loadedIcon = QFileInfo(logo.cacheFilePath).isFile() ? QIcon(logo.cacheFilePath) : QIcon();
    logo.loaded = true;
    const QList<Callback> waiting = std::exchange(logo.waiting, {});
    const QString path = logo.cacheFilePath;
    // What follows may ask for other logos, so the record is not touched again.
    reportRows(name);
    for (const Callback& callback : waiting)
        callback(path);
}

void PackLogoLoader::logoFailed(const QString& name)
{
    Logo& logo = m_logos[name];
    logo.hasFailed = true;
    if (m_source.loadedAfterFailure)
        return;
    logo.runningJob.reset();
    logo.waiting.clear();
}

void PackLogoLoader::reportRows(const QString& name)
{
    for (int row = 0; row < m_list->rowCount(); ++row) {
        if (m_rowLogoName(row) != name)
            continue;
        const QModelIndex index = m_list->index(row, 0);
        emit m_list->dataChanged(index, index, {Qt::DecorationRole});
    }
}
