/*
 * Runs one feed download at a time and turns the cached file into articles. A reload starts a job,
 * whose outcome arrives by signal; a finished download is then parsed, and every ending goes
 * through succeed() or fail(). These two set the error text, release the job and only then emit.
 * The held job doubles as the loading flag, so an ending that kept it would block all later
 * reloads.
 */
#include "services/NewsChecker.h"

#include "net/Environment.h"
#include "net/HttpMetaCache.h"
#include "net/NetJob.h"
#include "net/Request.h"

#include <QDebug>
#include <QDomDocument>
#include <QFile>
#include <QNetworkAccessManager>
#include <QStringDecoder>

NewsChecker::NewsChecker(QNetworkAccessManager* network, QString feedUrl, QObject* parent)
    : QObject(parent), m_feedUrl(std::move(feedUrl)), m_network(network)
{
}

NewsChecker::~NewsChecker() = default;

void NewsChecker::reloadNews()
{
    if (m_newsLoadJob) {
        qDebug() << "Ignored request to reload news. Currently reloading already.";
        return;
    }
    Net::Environment* environment = Net::Environment::current();
    HttpMetaCache* cache = environment ? environment->metacache() : nullptr;
    // This failure is reported before reloadNews() returns, so listeners have to be connected
    // before the call.
    if (!cache) {
        fail(tr("Failed to load news RSS feed:\n%1").arg(tr("There is no download cache.")));
        return;
    }
    // Kept as a member because readFeed() later finds the downloaded file through this entry.
    m_cacheEntry = cache->resolveEntry(QStringLiteral("feed"), QStringLiteral("feed.xml"));

    qDebug() << "Reloading news.";
    auto job = makeShared<NetJob>(QStringLiteral("News RSS Feed"), m_network.data(), -1);
    job->addNetAction(Net::Request::makeCached(QUrl(m_feedUrl, QUrl::TolerantMode), m_cacheEntry));
    // A failed load is reported through the failed signal alone, without asking the user to retry.
    job->setAskRetry(false);
    connect(job.get(), &NetJob::succeeded, this, &NewsChecker::rssDownloadFinished);
    connect(job.get(), &NetJob::failed, this, &NewsChecker::rssDownloadFailed);
    // Held before it starts: a job that fails while starting is released by the failure path.
    m_newsLoadJob = job;
    job->start();
}

bool NewsChecker::isLoadingNews() const
{
    return bool(m_newsLoadJob);
}

QList<NewsEntry::Ptr> NewsChecker::getNewsEntries() const
{
    return m_newsEntries;
}

QString NewsChecker::getLastLoadErrorMsg() const
{
    return m_lastLoadError;
}

void NewsChecker::rssDownloadFinished()
{
    qDebug() << "Finished loading RSS feed.";
    // Released before parsing, as the download is over whatever the feed turns out to contain.
    m_newsLoadJob.reset();
    if (auto read = readFeed(); !read) {
        fail(read.error());
        return;
    }
    succeed();
}

// Parses first and replaces the articles afterwards, so a parse error returns with the old list
// intact.
std::expected<void, QString> NewsChecker::readFeed()
{
    QDomDocument document;
    QFile file(m_cacheEntry->getFullPath());
    // A feed file that cannot be opened reads as a feed without articles.
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        // The text is decoded as UTF-8 here, before the XML parser sees it; an initial byte order
        // mark is kept as a character, not dropped.
        auto decode = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        const QString text = decode(file.readAll());
        QString errorMessage;
        int line = 0;
        int column = 0;
        // The false turns namespace processing off, so the tag names looked up below are matched
        // as written in the feed, prefix included.
        if (!document.setContent(text, false, &errorMessage, &line, &column))
            return std::unexpected(QStringLiteral("Error parsing RSS feed XML. %1 at %2:%3.").arg(errorMessage).arg(line).arg(column));
    }

    // An unopened file leaves the document empty, so the list ends up empty and the load still
    // counts as successful.
    m_newsEntries.clear();
    const QDomNodeList elements = document.elementsByTagName(QStringLiteral("entry"));
    for (int i = 0; i < elements.count(); i++) {
        auto entry = std::make_shared<NewsEntry>();
        QString errorMessage = QStringLiteral("An unknown error occurred.");
        if (!NewsEntry::fromXmlElement(elements.at(i).toElement(), entry.get(), &errorMessage)) {
            qWarning() << "Failed to load news entry at index" << i << ":" << errorMessage;
            // One unreadable entry is skipped and the rest are still loaded, so positions in the
            // list may differ from those in the feed.
            continue;
        }
        qDebug() << "Loaded news entry" << entry->title();
        m_newsEntries.append(entry);
    }
    return {};
}

void NewsChecker::rssDownloadFailed(QString reason)
{
    fail(tr("Failed to load news RSS feed:\n%1").arg(reason));
}

void NewsChecker::succeed()
{
    m_lastLoadError.clear();
    qDebug() << "News loading succeeded.";
    // The job is released before the signal, so a slot that calls reloadNews() starts a new load
    // instead of being ignored.
    m_newsLoadJob.reset();
    emit newsLoaded();
}

void NewsChecker::fail(QString errorMsg)
{
    m_lastLoadError = errorMsg;
    qDebug() << "Failed to load news:" << errorMsg;
    // Also reached when no job was ever created, where the reset does nothing. As in succeed(), it
    // precedes the signal so that a listener may retry at once.
    m_newsLoadJob.reset();
    emit newsLoadingFailed(errorMsg);
}
