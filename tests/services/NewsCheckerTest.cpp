/*
 * Loads an Atom feed from a local server through NewsChecker and compares the articles, the error
 * text and the number of requests. A test registers replies for the feed's path, load() starts a
 * reload and waits for one of the two end signals, and articlesOf() turns the entries into values
 * that can be compared and printed. initTestCase() puts the cache into the environment before the
 * first checker takes its network from there.
 */
#include "services/NewsChecker.h"

#include "TestHttpServer.h"
#include "TestNetEnvironment.h"
#include "net/HttpMetaCache.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Reply = TestHttpServer::Reply;

// The feed has a title of its own outside the entries, so a parser that took titles from anywhere
// would list "Quor news" as an article.
QByteArray feed(const QByteArray& entries)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<feed xmlns=\"http://www.w3.org/2005/Atom\">\n<title>Quor news</title>\n" +
           entries + "</feed>\n";
}

// Every load asks the server again.
Reply fresh(const QByteArray& body)
{
    // Without this header a repeated load could be answered from the cache, and the counts of
    // received requests would come out too low.
    return Reply::ok(body).withHeader("Cache-Control", "no-cache");
}

struct Article {
    QString title;
    QString content;
    QString link;
    bool operator==(const Article&) const = default;
};

QList<Article> articlesOf(const NewsChecker& checker)
{
    QList<Article> articles;
    for (const NewsEntry::Ptr& entry : checker.getNewsEntries())
        articles.append({entry->title(), entry->content(), entry->link()});
    return articles;
}

}  // namespace

namespace QTest {
// QCOMPARE prints differing articles through this. The specialization must stand before the first
// comparison that uses it, and the string comes from qstrdup() because QTest releases it with
// delete[].
template <>
char* toString(const Article& article)
{
    return qstrdup(qPrintable(QStringLiteral("{%1 | %2 | %3}").arg(article.title, article.content, article.link)));
}
}  // namespace QTest

class NewsCheckerTest : public QObject {
    Q_OBJECT

    TestNetEnvironment m_environment;
    TestHttpServer m_server;
    QTemporaryDir m_data;
    // Owns the cache that the environment is given as a plain pointer. Declared after m_data, so
    // it is destroyed before the temporary directory is removed.
    std::unique_ptr<HttpMetaCache> m_cache;

    std::unique_ptr<NewsChecker> makeChecker()
    {
        return std::make_unique<NewsChecker>(m_environment.network(), m_server.url(QStringLiteral("/feed/feed.xml")).toString());
    }

    // Loads once and tells whether it succeeded; the loading state has ended when either signal comes.
    bool load(NewsChecker& checker)
    {
        QSignalSpy loaded(&checker, &NewsChecker::newsLoaded);
        QSignalSpy failed(&checker, &NewsChecker::newsLoadingFailed);
        // Starts as true, so a load that ends without a signal also counts as failed.
        bool loadingAtEnd = true;
        auto record = [&] { loadingAtEnd = checker.isLoadingNews(); };
        // The state is read while the signal is being delivered, because a slot that reacts to it
        // must already see the loading as ended.
        connect(&checker, &NewsChecker::newsLoaded, this, record);
        connect(&checker, &NewsChecker::newsLoadingFailed, this, record);
        checker.reloadNews();
        // QTRY_VERIFY leaves its function with a plain return when it fails, which a function
        // returning bool does not allow. The lambda gives it a void function to leave; after a
        // timeout the code goes on here with loadingAtEnd still true.
        [&] { QTRY_VERIFY(loaded.count() + failed.count() == 1); }();
        // The recording lambda refers to local variables. If it stayed connected, the next reload
        // of the same checker would write to variables that no longer exist.
        checker.disconnect(this);
        if (loadingAtEnd)
            qWarning() << "still loading when the load ended";
        return !loadingAtEnd && loaded.count() == 1;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        m_cache = std::make_unique<HttpMetaCache>();
        m_cache->addBase(QStringLiteral("feed"), m_data.filePath(QStringLiteral("cache/feed")));
        m_environment.cache = m_cache.get();
    }

    void init() { m_server.clearReceived(); }

    void readsTheArticlesInFeedOrder()
    {
        // Covers an entry with escaped HTML, an entry inside another element that has an id alone,
        // a title broken up by markup, and an entry within an entry.
        m_server.serve(QStringLiteral("/feed/feed.xml"),
                       fresh(feed("<entry><title>First</title><content type=\"html\">&lt;p&gt;Hello&lt;/p&gt;</content>"
                                  "<id>https://quor.example/news/1</id></entry>\n"
                                  "<section><entry><id>https://quor.example/news/2</id></entry></section>\n"
                                  "<entry><title>Split <b>in</b> pieces</title><entry><title>Inner</title></entry></entry>\n")));
        auto checker = makeChecker();
        QVERIFY(load(*checker));
        // The order is that of the opening tags, so the outer entry comes before "Inner" although
        // it closes later, and its title does not take in the inner one. A missing title or
        // content gets a fixed text, a missing id an empty link.
        const QList<Article> expected{
            {QStringLiteral("First"), QStringLiteral("<p>Hello</p>"), QStringLiteral("https://quor.example/news/1")},
            {QStringLiteral("Untitled"), QStringLiteral("No content."), QStringLiteral("https://quor.example/news/2")},
            {QStringLiteral("Split in pieces"), QStringLiteral("No content."), QString()},
            {QStringLiteral("Inner"), QStringLiteral("No content."), QString()},
        };
        QCOMPARE(articlesOf(*checker), expected);
        QVERIFY(checker->getLastLoadErrorMsg().isEmpty());
        QCOMPARE(m_server.received(QStringLiteral("/feed/feed.xml")).size(), 1);
    }

    void aFeedWithoutEntriesGivesNoArticles()
    {
        m_server.serve(QStringLiteral("/feed/feed.xml"), fresh(feed("")));
        auto checker = makeChecker();
        QVERIFY(load(*checker));
        QVERIFY(checker->getNewsEntries().isEmpty());
    }

    // A broken feed keeps the articles of the last good one; the next good load clears the error.
    void malformedXmlKeepsThePreviousArticles()
    {
        const QByteArray good = feed("<entry><title>Kept</title></entry>\n");
        // One reply is used per load, in this order.
        m_server.serve(QStringLiteral("/feed/feed.xml"),
                       QList<Reply>{fresh(good), fresh("<feed><entry>\n<title>Cut</entry>"), fresh(good)});
        auto checker = makeChecker();
        QVERIFY(load(*checker));

        QSignalSpy failed(checker.get(), &NewsChecker::newsLoadingFailed);
        QVERIFY(!load(*checker));
        QCOMPARE(failed.count(), 1);
        const QString error = failed.at(0).at(0).toString();
        QVERIFY2(error.startsWith(QStringLiteral("Error parsing RSS feed XML. ")), qPrintable(error));
        QVERIFY2(QRegularExpression(QStringLiteral(" at 2:\\d+\\.$")).match(error).hasMatch(), qPrintable(error));
        QCOMPARE(checker->getLastLoadErrorMsg(), error);
        QCOMPARE(articlesOf(*checker), QList<Article>({{QStringLiteral("Kept"), QStringLiteral("No content."), QString()}}));

        QVERIFY(load(*checker));
        QVERIFY(checker->getLastLoadErrorMsg().isEmpty());
        QCOMPARE(m_server.received(QStringLiteral("/feed/feed.xml")).size(), 3);
    }

    void aFailedDownloadReportsFailure()
    {
        m_server.serve(QStringLiteral("/feed/feed.xml"), Reply::withStatus(404, "gone"));
        auto checker = makeChecker();
        QSignalSpy failed(checker.get(), &NewsChecker::newsLoadingFailed);
        QVERIFY(!load(*checker));
        const QString error = failed.at(0).at(0).toString();
        QVERIFY2(error.startsWith(QStringLiteral("Failed to load news RSS feed:\n")), qPrintable(error));
        // The fixed prefix is not enough: a reason must follow it, in whatever wording.
        QVERIFY(error.size() > QStringLiteral("Failed to load news RSS feed:\n").size());
        QVERIFY(checker->getNewsEntries().isEmpty());
    }

    void aReloadWhileLoadingIsIgnored()
    {
        m_server.serve(QStringLiteral("/feed/feed.xml"), Reply::slow(feed("<entry><title>Slow</title></entry>\n"), 16, 20));
        auto checker = makeChecker();
        QSignalSpy loaded(checker.get(), &NewsChecker::newsLoaded);
        checker->reloadNews();
        QVERIFY(checker->isLoadingNews());
        // No event loop has run since the first call, so that load is still under way. If this
        // call started another, the server would have received two requests.
        checker->reloadNews();
        QTRY_COMPARE(loaded.count(), 1);
        QVERIFY(!checker->isLoadingNews());
        QCOMPARE(m_server.received(QStringLiteral("/feed/feed.xml")).size(), 1);
        QCOMPARE(checker->getNewsEntries().size(), 1);
    }
};

QTEST_GUILESS_MAIN(NewsCheckerTest)
#include "NewsCheckerTest.moc"
