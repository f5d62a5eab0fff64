/*
 * Brings logos through the download cache into icons. A request enters a record and a queue; the
 * event loop then starts downloads, a finished one is decoded on a worker thread, and back on the
 * loader's thread the icon is made, rows are reported and waiting callbacks run. A record moves
 * from Queued to Downloading, Decoding and Loaded, or ends as Failed, and its mere presence keeps
 * a logo from being asked for again. The worker is given a file path and touches neither the
 * records nor the queue nor the count of running jobs.
 */
#include "ui/creation/PackLogoLoader.h"

#include "modpacks/legacyftb/PackFetchTask.h"
#include "net/Environment.h"
#include "net/HttpMetaCache.h"

#include <QAbstractItemModel>
#include <QFutureWatcher>
#include <QImageReader>
#include <QPixmap>
#include <QTimer>
#include <QtConcurrent>

namespace {

constexpr qsizetype longestLogoName = 100;
// Enough for the rows on screen; the rest wait their turn.
constexpr int logosAtOnce = 12;
// Rows show logos at 48 pixels, which are made here too so that painting scales nothing; the larger
// picture keeps them sharp on dense screens.
constexpr int rowLogoSize = 48;
constexpr int decodedLogoSize = 96;

// The logo at no more than 96 pixels, and at 48 pixels when it is larger; none when it cannot be read.
QList<QImage> decodeLogo(const QString& path)
{
    QImageReader reader(path);
    const QSize size = reader.size();
    // The reader itself is asked to scale: 256 by 128 becomes 96 by 48 here and 48 by 24 below. A
    // picture whose size is not known beforehand is read unscaled.
    if (size.isValid() && (size.width() > decodedLogoSize || size.height() > decodedLogoSize))
        reader.setScaledSize(size.scaled(decodedLogoSize, decodedLogoSize, Qt::KeepAspectRatio));
    const QImage picture = reader.read();
    if (picture.isNull())
        return {};
    if (picture.width() <= rowLogoSize && picture.height() <= rowLogoSize)
        return {picture};
    return {picture, picture.scaled(rowLogoSize, rowLogoSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)};
}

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
    // A failed download still ends in the loaded step; with no cached file the logo is empty, and
    // the placeholder stays.
    source.loadedAfterFailure = true;
    source.placeholderForEmptyLogo = true;
    return source;
}

PackLogoLoader::Source PackLogoLoader::legacyFtb()
{
    Source source{QStringLiteral("FTBPacks"), QStringLiteral("FTB Icon Download for %1"), Net::Request::Option::ApiHeaders,
                  QStringLiteral("screenshot-placeholder")};
    source.loadedAfterFailure = true;
    source.urlOf = [](const QString& name) { return LegacyFTB::PackFetchTask::baseUrl() + QStringLiteral("static/") + name; };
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

PackLogoLoader::PackLogoLoader(Source source, QAbstractItemModel* list, RowLogoName rowLogoName)
    : QObject(list), m_source(std::move(source)), m_list(list), m_rowLogoName(std::move(rowLogoName))
{
    m_placeholder = QIcon::fromTheme(m_source.placeholder);
}

// A download that is still running reports to nobody.
PackLogoLoader::~PackLogoLoader()
{
    for (Logo& logo : m_logos) {
        if (!logo.runningJob)
            continue;
        // Disconnected before the abort: the handlers would otherwise change the records under
        // this loop and start further downloads from the queue.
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
    // Dots go after the replacement: "../a b.png" becomes ".._a_b.png" and then "_a_b.png", while
    // ".." leaves nothing.
    while (plain.startsWith(QLatin1Char('.')))
        plain.remove(0, 1);
    return plain.left(longestLogoName);
}

QIcon PackLogoLoader::placeholder() const
{
    return m_placeholder;
}

QVariant PackLogoLoader::decoration(const QString& name, const QString& url)
{
    // Looked up without inserting, since requestLogo() takes an existing record as a logo already
    // asked for.
    const auto logo = m_logos.constFind(name);
    if (logo != m_logos.cend() && logo->state == State::Loaded) {
        if (logo->loadedIcon.isNull() && m_source.placeholderForEmptyLogo)
            return placeholder();
        return logo->loadedIcon;
    }
    requestLogo(name, url);
    return placeholder();
}

void PackLogoLoader::requestLogo(const QString& name, const QString& givenUrl)
{
    // Holds in every state, Failed included, so the address that came with the accepted request
    // for a name stays in use.
    if (m_logos.contains(name))
        return;
    const QString url = m_source.urlOf ? m_source.urlOf(name) : givenUrl;
    const QString fileName = plainLogoName(name);
    if (fileName.isEmpty() || (m_source.skip && m_source.skip(name, url)))
        return;
    Logo& logo = m_logos[name];
    logo.url = url;
    logo.fileName = fileName;
    m_queue.append(name);
    // One timer serves all requests made before the event loop runs again, so they are queued
    // together before the newest is picked.
    if (!m_startScheduled) {
        m_startScheduled = true;
        QTimer::singleShot(0, this, &PackLogoLoader::startQueued);
    }
}

void PackLogoLoader::startQueued()
{
    m_startScheduled = false;
    // Taken from the end: of 20 queued logos with none running, numbers 20 down to 9 start, and 8
    // to 1 wait for free places.
    while (m_running < logosAtOnce && !m_queue.isEmpty())
        startDownload(m_queue.takeLast());
}

void PackLogoLoader::startDownload(const QString& name)
{
    Logo& logo = m_logos[name];
    const Net::Environment* environment = Net::Environment::current();
    HttpMetaCache* cache = environment ? environment->metacache() : nullptr;
    if (!cache) {
        // No job exists yet, so this ends as Failed even where loadedAfterFailure is set, and no
        // running place is taken.
        logoFailed(name);
        return;
    }
    const MetaEntry::Ptr entry = cache->resolveEntry(m_source.cacheBase, QStringLiteral("logos/") + logo.fileName);
    auto job = makeShared<NetJob>(m_source.jobName.arg(logo.fileName), environment->network(), -1);
    job->setAskRetry(false);
    job->addNetAction(Net::Request::makeCached(QUrl(logo.url, QUrl::TolerantMode), entry, m_source.options));
    // The finished signal also follows a failure, so with loadedAfterFailure the decoding is
    // reached either way.
    connect(job.get(), m_source.loadedAfterFailure ? &Task::finished : &Task::succeeded, this, [this, name] { logoLoaded(name); });
    connect(job.get(), &Task::failed, this, [this, name] { logoFailed(name); });
    // After the handlers above, which it follows.
    connect(job.get(), &Task::finished, this, [this] {
        // A place is free once the download ends; decoding does not count against the limit.
        --m_running;
        startQueued();
    });
    logo.cacheFilePath = entry->getFullPath();
    logo.runningJob = job;
    logo.state = State::Downloading;
    // Counted, and the record completed, before the start, so that a job ending inside start()
    // finds both in place.
    ++m_running;
    job->start();
}

void PackLogoLoader::getLogo(const QString& name, const QString& url, Callback callback)
{
    requestLogo(name, url);
    const auto logo = m_logos.find(name);
    // A skipped logo has no record and a failed one gets no file, so the callback is dropped
    // uncalled.
    if (logo == m_logos.end() || logo->state == State::Failed)
        return;
    if (logo->state == State::Loaded)
        callback(logo->cacheFilePath);
    else
        logo->waiting.append(std::move(callback));
}

bool PackLogoLoader::isLoaded(const QString& name) const
{
    return m_logos.value(name).state == State::Loaded;
}

bool PackLogoLoader::isPending(const QString& name) const
{
    // An unknown name must be told apart here: the state of a default record is Queued, which
    // would count as pending.
    const auto logo = m_logos.constFind(name);
    return logo != m_logos.cend() && (logo->state == State::Queued || logo->state == State::Downloading || logo->state == State::Decoding);
}

bool PackLogoLoader::hasFailed(const QString& name) const
{
    return m_logos.value(name).hasFailed;
}

void PackLogoLoader::logoLoaded(const QString& name)
{
    Logo& logo = m_logos[name];
    logo.runningJob.reset();
    logo.state = State::Decoding;
    // Off the GUI thread, so that a list whose logos arrive by the dozen keeps painting smoothly.
    auto* decoding = new QFutureWatcher<QList<QImage>>(this);
    // Connected before the future is set, so that a quick decoding is not missed. The watcher is
    // the loader's child, so nothing is delivered once the loader is gone.
    connect(decoding, &QFutureWatcherBase::finished, this, [this, decoding, name] {
        decoding->deleteLater();
        logoDecoded(name, decoding->result());
    });
    decoding->setFuture(QtConcurrent::run(decodeLogo, logo.cacheFilePath));
}

void PackLogoLoader::logoDecoded(const QString& name, const QList<QImage>& pictures)
{
    Logo& logo = m_logos[name];
    // Without a readable file the logo is empty.
    logo.loadedIcon = QIcon();
    // Pixmaps belong to the GUI thread, which is why the worker hands over images. With both sizes
    // added, the icon can paint a 48 pixel row without scaling.
    for (const QImage& picture : pictures)
        logo.loadedIcon.addPixmap(QPixmap::fromImage(picture));
    logo.state = State::Loaded;
    // Taken out of the record so that each callback runs once; as the state is Loaded by now, a
    // request made meanwhile is answered directly.
    const QList<Callback> waiting = std::exchange(logo.waiting, {});
    const QString path = logo.cacheFilePath;
    // What follows may ask for other logos, so the record is not touched again.
    reportRows(name);
    for (const Callback& callback : waiting)
        callback(path);
}

// With loadedAfterFailure and a job under way this just notes the failure: the finished signal
// follows, and logoLoaded() sets the next state.
void PackLogoLoader::logoFailed(const QString& name)
{
    Logo& logo = m_logos[name];
    logo.hasFailed = true;
    // These catalogues show whatever the cache holds once the download has ended.
    if (m_source.loadedAfterFailure && logo.runningJob)
        return;
    logo.runningJob.reset();
    logo.state = State::Failed;
    logo.waiting.clear();
}

void PackLogoLoader::reportRows(const QString& name)
{
    for (int row = 0; row < m_list->rowCount(); ++row) {
        // The search goes on after a match, as several packs may share a logo. A pack that left
        // the list meanwhile matches no row.
        if (m_rowLogoName(row) != name)
            continue;
        const QModelIndex index = m_list->index(row, 0);
        emit m_list->dataChanged(index, index, {Qt::DecorationRole});
    }
}
