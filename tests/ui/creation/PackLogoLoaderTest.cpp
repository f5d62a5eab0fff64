// The logos of the catalogue lists, for each catalogue's way of fetching them, under a small list model
// that answers its decoration the way the catalogue lists do: one download per logo, the rows that show it
// reported, failures not asked again, the cache file and its reuse by a later run, and the names made plain.

#include "ImageFixtures.h"
#include "Screenshot.h"
#include "TestHttpServer.h"
#include "TestNetEnvironment.h"
#include "net/HttpMetaCache.h"
#include "ui/creation/PackLogoLoader.h"

#include <QAbstractListModel>
#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using Reply = TestHttpServer::Reply;

namespace {

// Both FTB kinds are listed since they share the cache base FTBPacks but differ when a logo fails:
// the legacy one then gives a null icon instead of the placeholder.
enum class Catalogue { ATLauncher, FTB, CurseForge, Technic, Modrinth, LegacyFTB };

// The switch names each enumerator and has no default, so a compiler that checks switches can
// point out a catalogue added later. The empty source after it ends the function for a value
// outside the enumeration.
PackLogoLoader::Source sourceOf(Catalogue catalogue)
{
    switch (catalogue) {
        case Catalogue::ATLauncher:
            return PackLogoLoader::atlauncher();
        case Catalogue::FTB:
            return PackLogoLoader::ftb();
        case Catalogue::CurseForge:
            return PackLogoLoader::curseForge();
        case Catalogue::Technic:
            return PackLogoLoader::technic();
        case Catalogue::Modrinth:
            return PackLogoLoader::modrinth();
        case Catalogue::LegacyFTB:
            return PackLogoLoader::legacyFtb();
    }
    return {};
}

QByteArray png(Qt::GlobalColor color)
{
    // The size matters to the checks: they read the pixel at (8, 8), which lies inside a 16 by 16
    // picture.
    return TestSupport::solidImage(QSize(16, 16), color);
}

// Rows of packs with a logo name and the logo's addresses, shown as the catalogue lists show them: the FTB
// list asks for every "square" picture of a pack, the others for their one address.
class ProbeList : public QAbstractListModel {
public:
    struct Row {
        QString logoName;
        QStringList urls;
    };

    // The loader receives this model and a function from row number to logo name, so it can find
    // the rows to report once a logo arrives. The function reads m_rows at the time of the call,
    // so the rows must stay in place while the loader lives.
    ProbeList(PackLogoLoader::Source source, QList<Row> rows) : m_rows(std::move(rows))
    {
        m_logos = new PackLogoLoader(std::move(source), this, [this](int row) { return m_rows.at(row).logoName; });
    }

    // A valid parent has no children, which keeps the list flat as Qt expects of a list model.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    // Reading the decoration is also what starts the download. The requests go out first, then the
    // icon for the present state is returned: a placeholder at first, the picture on a later call.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DecorationRole)
            return {};
        const Row& row = m_rows.at(index.row());
        // Each address is requested under the same logo name, so the loader has to settle which
        // one counts. A pack without addresses makes no request, and value(0) then passes an empty
        // string on.
        for (const QString& url : row.urls)
            m_logos->requestLogo(row.logoName, url);
        return m_logos->decoration(row.logoName, row.urls.value(0));
    }

    PackLogoLoader* logos() const { return m_logos; }
    // This goes through data(), so a call that drops the result still has the effect of a view
    // painting the row. Several tests use it just for that.
    QIcon iconAt(int row) const { return data(index(row), Qt::DecorationRole).value<QIcon>(); }

private:
    QList<Row> m_rows;
    PackLogoLoader* m_logos;
};

// Five folders serve six catalogues, because FTB and legacy FTB both store under FTBPacks.
const QStringList bases{"ATLauncherPacks", "FTBPacks", "FlamePacks", "TechnicPacks", "ModrinthModpacks"};

}  // namespace

// QtTest stores the enumeration in its data tables as a meta type, for addColumn and QFETCH. The
// declaration has to stand at global scope, after the type.
Q_DECLARE_METATYPE(Catalogue)

class PackLogoLoaderTest : public QObject {
    Q_OBJECT

    TestHttpServer m_server;
    TestNetEnvironment m_environment;
    std::unique_ptr<QTemporaryDir> m_data;
    std::unique_ptr<HttpMetaCache> m_cache;

    // Each call builds a fresh cache object over the same index file and folders of the current
    // test. That lets a test open a second one and see what the first has saved, as a restarted
    // program would.
    std::unique_ptr<HttpMetaCache> openCache() const
    {
        auto cache = std::make_unique<HttpMetaCache>(QDir(m_data->path()).filePath(QStringLiteral("metacache")));
        for (const QString& base : bases)
            cache->addBase(base, QDir(m_data->path()).filePath(QStringLiteral("cache/") + base));
        cache->Load();
        return cache;
    }
    // The path under /logos/ is formed the same way here, in hits() and in the serve calls, so one
    // plain name links a row, its address and its request count.
    QString logoUrl(const QString& name) const { return m_server.url(QStringLiteral("/logos/") + name).toString(); }
    int hits(const QString& name) const { return m_server.hits(QStringLiteral("/logos/") + name); }

    // The catalogue's source, with the legacy FTB addresses on the loopback server.
    PackLogoLoader::Source source(Catalogue catalogue) const
    {
        PackLogoLoader::Source source = sourceOf(catalogue);
        // Just a source that works out addresses itself has this function set. Replacing it only
        // then leaves the other sources as their factory made them, taking the address from the
        // row.
        if (source.urlOf)
            source.urlOf = [this](const QString& name) { return logoUrl(name); };
        return source;
    }
    // One row is made per name, duplicates included: "shared.png" given twice makes two rows with
    // the same logo. A name that was not registered with the server, such as "missing.png", is how
    // a test gets a failing download.
    std::unique_ptr<ProbeList> list(Catalogue catalogue, const QStringList& names)
    {
        QList<ProbeList::Row> rows;
        for (const QString& name : names)
            rows.append({name, {logoUrl(name)}});
        return std::make_unique<ProbeList>(source(catalogue), rows);
    }

    // This table is shared by the _data slots of the tests that run for all six catalogues. It
    // stands outside the slots section, so QtTest does not take it for a test. Only ATLauncher has
    // a placeholder of its own.
    static void catalogues()
    {
        QTest::addColumn<Catalogue>("catalogue");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("placeholder");
        QTest::newRow("ATLauncher") << Catalogue::ATLauncher << "ATLauncherPacks"
                                    << "atlauncher-placeholder";
        QTest::newRow("FTB") << Catalogue::FTB << "FTBPacks"
                             << "screenshot-placeholder";
        QTest::newRow("CurseForge") << Catalogue::CurseForge << "FlamePacks"
                                    << "screenshot-placeholder";
        QTest::newRow("Technic") << Catalogue::Technic << "TechnicPacks"
                                 << "screenshot-placeholder";
        QTest::newRow("Modrinth") << Catalogue::Modrinth << "ModrinthModpacks"
                                  << "screenshot-placeholder";
        QTest::newRow("legacy FTB") << Catalogue::LegacyFTB << "FTBPacks"
                                    << "screenshot-placeholder";
    }
    QString logoFile(const QString& base, const QString& name) const
    {
        // The name has to be the plain one already, as nothing is replaced here: FlamePacks and
        // "a_b.png" give cache/FlamePacks/logos/a_b.png below the data folder.
        return QDir(m_data->path()).filePath(QStringLiteral("cache/%1/logos/%2").arg(base, name));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        for (const char* name : {"shared.png", "first.png", "second.png", "kept.png", "a_b.png"})
            m_server.serve(QStringLiteral("/logos/") + QLatin1String(name), Reply::ok(png(Qt::red)));
        // The slow answer keeps a download open long enough for a test to add callers or destroy
        // the list meanwhile.
        m_server.serve(QStringLiteral("/logos/slow.png"), Reply::slow(png(Qt::blue), 64, 50));
        // With max-age the entry stays fresh for an hour, so a later run may use the stored file
        // without asking the server. The test of the later run depends on this header.
        m_server.serve(QStringLiteral("/logos/cached.png"), Reply::ok(png(Qt::green)).withHeader("Cache-Control", "max-age=3600"));
    }

    void init()
    {
        // Outside the system temp folder.
        m_data = std::make_unique<QTemporaryDir>(QDir::current().filePath(QStringLiteral("data-XXXXXX")));
        QVERIFY(m_data->isValid());
        // The order counts: the folder has to exist before the cache is opened in it, and the
        // environment holds a plain pointer to the cache, which m_cache owns.
        m_cache = openCache();
        m_environment.cache = m_cache.get();
        // The server lives for the whole run, while the tests expect counts such as exactly one
        // hit for "shared.png" in each of six data rows. Without this reset the counts would add
        // up.
        m_server.clearReceived();
    }

    void cleanup()
    {
        // The borrowed pointer is cleared before its cache is destroyed, so nothing reaches a dead
        // cache between two tests.
        m_environment.cache = nullptr;
        m_cache.reset();
    }

    void sharedLogoIsDownloadedOnceAndShownInEveryRow_data() { catalogues(); }
    void sharedLogoIsDownloadedOnceAndShownInEveryRow()
    {
        QFETCH(Catalogue, catalogue);
        QFETCH(QString, base);
        QFETCH(QString, placeholder);
        // The row between the two shared ones is never asked for its icon. It is there to show
        // that rows 0 and 2 are reported one by one, not as a range from 0 to 2.
        auto probe = list(catalogue, {"shared.png", "other", "shared.png"});
        QSignalSpy changed(probe.get(), &QAbstractItemModel::dataChanged);
        QCOMPARE(probe->iconAt(0).name(), placeholder);
        QVERIFY(probe->logos()->isPending(QStringLiteral("shared.png")));
        // Asked again while it downloads.
        QCOMPARE(probe->iconAt(2).name(), placeholder);
        QCOMPARE(probe->iconAt(0).name(), placeholder);

        // One signal is expected for each row that shows the logo, in row order, although row 0
        // was asked twice. The wait runs the event loop, which the download needs.
        QTRY_COMPARE(changed.count(), 2);
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 0);
        QCOMPARE(changed.at(0).at(1).toModelIndex().row(), 0);
        QCOMPARE(changed.at(1).at(0).toModelIndex().row(), 2);
        // The third argument is the list of changed roles. Naming the decoration alone spares
        // views from reading the text of the row again.
        QCOMPARE(changed.at(1).at(2).value<QList<int>>(), QList<int>{Qt::DecorationRole});
        QCOMPARE(hits(QStringLiteral("shared.png")), 1);
        const QIcon logo = probe->iconAt(2);
        // A placeholder is known by its theme name, while an icon made from a file has none. A
        // null icon has no name either, so the pixel is checked as well.
        QVERIFY(logo.name().isEmpty());
        QCOMPARE(logo.pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
        QVERIFY(QFileInfo(logoFile(base, QStringLiteral("shared.png"))).isFile());

        QString handed;
        probe->logos()->getLogo(QStringLiteral("shared.png"), logoUrl(QStringLiteral("shared.png")),
                                [&](const QString& path) { handed = path; });
        // No wait stands before this check: for a logo that is already loaded the callback has to
        // run inside getLogo itself, and no second request may follow.
        QCOMPARE(handed, logoFile(base, QStringLiteral("shared.png")));
        QCOMPARE(hits(QStringLiteral("shared.png")), 1);
    }

    void failedLogoKeepsItsPlaceholderAndIsNotAskedAgain_data() { catalogues(); }
    void failedLogoKeepsItsPlaceholderAndIsNotAskedAgain()
    {
        QFETCH(Catalogue, catalogue);
        QFETCH(QString, base);
        QFETCH(QString, placeholder);
        auto probe = list(catalogue, {"missing.png"});
        // The icon request starts the download and the getLogo call after it joins the same one,
        // which is why a single hit is expected further down.
        probe->iconAt(0);
        bool calledBack = false;
        probe->logos()->getLogo(QStringLiteral("missing.png"), logoUrl(QStringLiteral("missing.png")),
                                [&](const QString&) { calledBack = true; });
        QTRY_VERIFY(probe->logos()->hasFailed(QStringLiteral("missing.png")));
        QTRY_VERIFY(!probe->logos()->isPending(QStringLiteral("missing.png")));
        QCOMPARE(hits(QStringLiteral("missing.png")), 1);
        if (catalogue == Catalogue::LegacyFTB) {
            // Made of the file the cache holds, which is none.
            QVERIFY(probe->iconAt(0).isNull());
            QVERIFY(calledBack);
        } else {
            QCOMPARE(probe->iconAt(0).name(), placeholder);
            // On failure the FTB loader still calls the waiting page back, as the legacy one does
            // above. The other four leave the callback uncalled.
            QCOMPARE(calledBack, catalogue == Catalogue::FTB);
        }
        probe->iconAt(0);
        // That nothing happens cannot be waited for, so a request sent by mistake gets 100 ms to
        // reach the server before the hits are counted.
        QTest::qWait(100);
        QCOMPARE(hits(QStringLiteral("missing.png")), 1);
    }

    void logoArrivingLaterReachesTheWaitingPage()
    {
        // No icon is read here, so the download is started by getLogo alone. Two callers wait for
        // the one logo, and both must be handed its path from a single request.
        auto probe = list(Catalogue::Modrinth, {"slow.png"});
        QStringList handed;
        probe->logos()->getLogo(QStringLiteral("slow.png"), logoUrl(QStringLiteral("slow.png")),
                                [&](const QString& path) { handed.append(path); });
        probe->logos()->getLogo(QStringLiteral("slow.png"), logoUrl(QStringLiteral("slow.png")),
                                [&](const QString& path) { handed.append(path); });
        QVERIFY(handed.isEmpty());
        QTRY_COMPARE(handed.size(), 2);
        QCOMPARE(handed.first(), logoFile(QStringLiteral("ModrinthModpacks"), QStringLiteral("slow.png")));
        QCOMPARE(hits(QStringLiteral("slow.png")), 1);
    }

    void validCacheEntryIsShownByALaterRunWithoutAsking_data() { catalogues(); }
    void validCacheEntryIsShownByALaterRunWithoutAsking()
    {
        QFETCH(Catalogue, catalogue);
        {
            // The inner scope is the first run: its list and loader are gone before the index is
            // saved and opened again.
            auto probe = list(catalogue, {"cached.png"});
            probe->iconAt(0);
            QTRY_VERIFY(probe->logos()->isLoaded(QStringLiteral("cached.png")));
        }
        // The index is written at once, since openCache below reads the file straight away.
        m_cache->SaveNow();
        // The index as a later start reads it from its file.
        std::unique_ptr<HttpMetaCache> later = openCache();
        m_environment.cache = later.get();
        // This list is declared after the cache it uses, so it is destroyed before it.
        auto probe = list(catalogue, {"cached.png"});
        probe->iconAt(0);
        QTRY_VERIFY(probe->logos()->isLoaded(QStringLiteral("cached.png")));
        QCOMPARE(probe->iconAt(0).pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::green));
        // The received requests are not cleared between the runs, so one hit in total means that
        // the second run used the stored file.
        QCOMPARE(hits(QStringLiteral("cached.png")), 1);
    }

    // Each row has a different reason to send nothing: the name "null" from Technic, an empty
    // address, an empty name, and a name of dots alone. The last two have a working-looking
    // address, so it is the name that stops them.
    void logosThatAreNeverFetched_data()
    {
        QTest::addColumn<Catalogue>("catalogue");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("url");
        QTest::newRow("Technic pack without icon") << Catalogue::Technic << "null"
                                                   << "/logos/null";
        QTest::newRow("Modrinth project without icon") << Catalogue::Modrinth << "slug.png"
                                                       << "";
        QTest::newRow("empty name") << Catalogue::CurseForge << ""
                                    << "/logos/x.png";
        QTest::newRow("dots only") << Catalogue::CurseForge << ".."
                                   << "/logos/x.png";
    }

    void logosThatAreNeverFetched()
    {
        QFETCH(Catalogue, catalogue);
        QFETCH(QString, name);
        QFETCH(QString, url);
        // An empty address is passed on as it is. Put through the server's url() it would become a
        // real address, and the case would be lost.
        ProbeList probe(source(catalogue), {{name, {url.isEmpty() ? QString() : m_server.url(url).toString()}}});
        QCOMPARE(probe.iconAt(0).name(), QStringLiteral("screenshot-placeholder"));
        QVERIFY(!probe.logos()->isPending(name));
        QTest::qWait(100);
        // The whole list of requests is checked, not the hits of one path, so a request to a wrong
        // address would show up too.
        QVERIFY(m_server.received().isEmpty());
        // Nothing is kept, so a later row is tested again.
        QVERIFY(!probe.logos()->hasFailed(name));
    }

    void ftbDownloadsTheFirstSquarePictureOnly()
    {
        // Both addresses belong to the logo name "pack". Reading the icon requests them in this
        // order, and the second has to be ignored because the first is already on its way.
        ProbeList probe(source(Catalogue::FTB), {{QStringLiteral("pack"), {logoUrl("first.png"), logoUrl("second.png")}}});
        probe.iconAt(0);
        QTRY_VERIFY(probe.logos()->isLoaded(QStringLiteral("pack")));
        QCOMPARE(hits(QStringLiteral("first.png")), 1);
        QCOMPARE(hits(QStringLiteral("second.png")), 0);
        QVERIFY(probe.iconAt(0).name().isEmpty());
    }

    // The plain name is used as a file name. In "../x" the leading dots go and the slash becomes
    // an underscore, which leaves "_x". The 150 letters are cut to 100, and one letter outside
    // ASCII gives one underscore, not one per UTF-8 byte.
    void plainLogoNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("plain");
        QTest::newRow("ordinary") << "abc.png"
                                  << "abc.png";
        QTest::newRow("blank") << "logo png"
                               << "logo_png";
        QTest::newRow("climbing") << "../x"
                                  << "_x";
        QTest::newRow("slash") << "a/b.png"
                               << "a_b.png";
        QTest::newRow("backslash") << "a\\b.png"
                                   << "a_b.png";
        QTest::newRow("hidden") << ".hidden"
                                << "hidden";
        QTest::newRow("dot") << "."
                             << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("long") << QString(150, QLatin1Char('a')) << QString(100, QLatin1Char('a'));
        QTest::newRow("outside ASCII") << QStringLiteral("l\u00f6go.png") << "l_go.png";
    }

    void plainLogoNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, plain);
        QCOMPARE(PackLogoLoader::plainLogoName(name), plain);
    }

    // A name from outside never leaves the logos folder of its base.
    void logoNameWithSlashStaysInTheLogosFolder()
    {
        ProbeList probe(source(Catalogue::CurseForge), {{QStringLiteral("a/b.png"), {logoUrl("a_b.png")}}});
        probe.iconAt(0);
        // The loader knows the logo by the name it was given, slash included. The plain name is
        // used just for the file, so lookups must keep the original name.
        QTRY_VERIFY(probe.logos()->isLoaded(QStringLiteral("a/b.png")));
        QVERIFY(QFileInfo(logoFile(QStringLiteral("FlamePacks"), QStringLiteral("a_b.png"))).isFile());
        // A folder "a" here would mean that the slash had been taken as part of the path.
        QVERIFY(!QFileInfo::exists(logoFile(QStringLiteral("FlamePacks"), QStringLiteral("a"))));
    }

    // A view scrolled through many packs asks for many logos: the rows asked last, those on screen, come first.
    void latestLogosAreFetchedFirstAFewAtATime()
    {
        QStringList names;
        for (int i = 0; i < 20; ++i) {
            names.append(QStringLiteral("many-%1.png").arg(i));
            // Slow answers keep the running downloads busy, so the remaining requests have to
            // queue and their order can be seen.
            m_server.serve(QStringLiteral("/logos/") + names.last(), Reply::slow(png(Qt::red), 32, 20));
        }
        auto probe = list(Catalogue::CurseForge, names);
        // The rows are asked from 0 to 19 without returning to the event loop, as in a fast
        // scroll.
        for (int row = 0; row < names.size(); ++row)
            probe->iconAt(row);
        QTRY_VERIFY(std::all_of(names.cbegin(), names.cend(), [&](const QString& name) { return probe->logos()->isLoaded(name); }));
        QStringList firstAsked;
        // Of 20 logos asked in order, the 12 that reach the server first must be the last 12, rows
        // 8 to 19. Both lists are sorted because the order within that dozen is not part of the
        // check.
        for (const TestHttpServer::Received& request : m_server.received().mid(0, 12))
            firstAsked.append(request.url.fileName());
        firstAsked.sort();
        QStringList latest = names.mid(8);
        latest.sort();
        QCOMPARE(firstAsked, latest);
        // All 20 logos are loaded by now, so 20 requests in total mean that none was fetched
        // twice.
        QCOMPARE(m_server.received().size(), 20);
    }

    void listGoneWhileDownloadingHearsNothing()
    {
        auto probe = list(Catalogue::CurseForge, {"slow.png"});
        bool calledBack = false;
        probe->logos()->getLogo(QStringLiteral("slow.png"), logoUrl(QStringLiteral("slow.png")),
                                [&](const QString&) { calledBack = true; });
        // The list may go only after the request has reached the server. Otherwise the test would
        // cover a download that had not begun.
        QTRY_COMPARE(m_server.received().size(), 1);
        probe.reset();
        // The flag is captured by reference and outlives this wait, so a late callback would be
        // noticed.
        QTest::qWait(300);
        QVERIFY(!calledBack);
    }
};

int main(int argc, char** argv)
{
    // Icons and pixmaps need a QApplication, and it has to exist before the icon theme is set. The
    // theme comes before the tests because they compare placeholders by icon name.
    QApplication app(argc, argv);
    TestSupport::useBuiltInIconTheme();
    PackLogoLoaderTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "PackLogoLoaderTest.moc"
