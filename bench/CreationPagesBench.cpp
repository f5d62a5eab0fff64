// The new-instance dialog and what its pages share, offscreen: the dialog with its nine pages opened and
// painted once the game's version list has loaded; the catalogue logos under a list of 1,000 packs with
// distinct 256x256 logos served at 20 ms per request, scrolled one viewport every 16 ms (paint time per
// frame, requests per painted logo, and a second run over the warm cache); the icon picker over 1,000 icons,
// opened and filtered keystroke by keystroke; the Modrinth and CurseForge pages of the dialog over 1,000 packs
// each (40 pages of results, distinct 256x256 logos, 20 ms per request), scrolled one viewport every 16 ms to
// the end and back, cold and warm, and a keystroke in the Modrinth page's search field to its request; the
// ATLauncher page over an index of 1,000 packs (read and shown after the answer arrives, filtered per
// keystroke, sorted by name) and the optional-mod dialog over 300 mods (ticking the head of a dependency chain
// 20 deep); the FTB catalogue of 1,000 packs at 20 ms per answer filling a sorted view (total time, cost per
// inserted row, longest stall of the GUI thread), and a scan of 200 FTB application instances with
// "folder.jpg" logos. Each beside the bound it must stay within. Run a Release build.
//   CreationPagesBench [--runs N]

#include <QAbstractListModel>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <memory>

#include "../tests/ui/creation/CatalogueFixtures.h"
#include "BenchApplication.h"
#include "BenchSupport.h"
#include "GameMetadataFixture.h"
#include "ImageFixtures.h"
#include "LoopbackServer.h"
#include "Screenshot.h"
#include "TestHttpServer.h"
#include "TestNetEnvironment.h"
#include "app/Application.h"
#include "meta/Index.h"
#include "modpacks/atlauncher/PackVersion.h"
#include "net/HttpMetaCache.h"
#include "services/IconList.h"
#include "settings/SettingsObject.h"
#include "ui/creation/AtlOptionalModDialog.h"
#include "ui/creation/AtlOptionalModListModel.h"
#include "ui/creation/FtbFilterModel.h"
#include "ui/creation/FtbListModel.h"
#include "ui/creation/ImportFtbListModel.h"
#include "ui/creation/PackLogoLoader.h"
#include "ui/creation/PagedPackListModel.h"
#include "ui/dialogs/IconPickerDialog.h"
#include "ui/dialogs/NewInstanceDialog.h"
#include "ui/framework/BasePage.h"
#include "ui/framework/PageContainer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTreeView>

namespace {

constexpr int packCount = 1000;
// A multiple of the 25 packs on a page of results, which the expected number of search requests
// relies on: 1000 / 25 + 1 = 41.
constexpr int cataloguePacks = 1000;
constexpr int requestDelayMs = 20;
constexpr int iconCount = 1000;
constexpr int atlPackCount = 1000;
constexpr int legacyFtbPublicCount = 2000;
constexpr int legacyFtbThirdPartyCount = 500;
constexpr int optionalModCount = 300;
// The number of links, not of mods: Mod 0 needs Mod 1 and so on up to Mod 20, so ticking the head
// selects 21 mods.
constexpr int dependencyDepth = 20;
constexpr int ftbPackCount = 1000;
constexpr int ftbAnswerMs = 20;
constexpr int ftbAppInstanceCount = 200;

QByteArray ftbPackJson(int id)
{
    const QJsonObject version{{"id", 1},
                              {"name", "1.0"},
                              {"type", "release"},
                              {"updated", 1},
                              {"specs", QJsonObject{{"id", 1}, {"minimum", 1}, {"recommended", 1}}}};
    // The products wrap around at a modulus, so installs and plays do not simply rise with the id:
    // ids 1, 2 and 145 get 7, 14 and 2 installs, since 1015 % 1013 = 2.
    const QJsonObject pack{{"id", id},
                           {"name", QStringLiteral("Pack %1").arg(id)},
                           {"synopsis", "A pack"},
                           {"description", "A *pack*."},
                           {"type", "modpack"},
                           {"featured", false},
                           {"installs", id * 7 % 1013},
                           {"plays", id * 13 % 997},
                           {"updated", 1},
                           {"art", QJsonArray()},
                           {"authors", QJsonArray()},
                           {"versions", QJsonArray{version}},
                           {"tags", QJsonArray()}};
    return QJsonDocument(pack).toJson(QJsonDocument::Compact);
}

void report(const QString& what, double measured, const QString& unit, double bound)
{
    // The negative width pads on the right, which lines up the numbers after texts of up to 58
    // characters. The unit is passed once and fills both places marked %3. A value equal to the
    // bound still passes; one above it is only marked, the run goes on and the exit code stays 0.
    BenchSupport::out() << QStringLiteral("%1  %2 %3  (bound %4 %3)%5\n")
                               .arg(what, -58)
                               .arg(measured, 8, 'f', 2)
                               .arg(unit)
                               .arg(bound)
                               .arg(measured <= bound ? QString() : QStringLiteral("  OVER"));
    BenchSupport::out().flush();
}

void count(const QString& what, int measured, int expected)
{
    // Unlike a bound in report, the expected number must be met exactly: too few requests are
    // marked just as too many are.
    BenchSupport::out() << QStringLiteral("%1  %2  (expected %3)%4\n")
                               .arg(what, -58)
                               .arg(measured, 8)
                               .arg(expected)
                               .arg(measured == expected ? QString() : QStringLiteral("  DIFFERS"));
    BenchSupport::out().flush();
}

double msSince(const QElapsedTimer& timer)
{
    return timer.nsecsElapsed() / 1e6;
}

double percentile(QList<double> times, double share)
{
    // Sorts its own copy, then picks by rank: 50 times with a share of 0.95 give index 47, the
    // third largest. The qMin keeps a share of 1 inside the list, and an empty list gives 0.
    std::sort(times.begin(), times.end());
    return times.isEmpty() ? 0 : times.at(qMin(times.size() - 1, qsizetype(share * times.size())));
}

QByteArray logoPng(int i)
{
    // A QImage can be painted outside the GUI thread, which matters here: both callers run this on
    // the server's thread. The hues repeat after 360 logos, so the number drawn on top is what
    // keeps a thousand pictures distinct.
    QImage picture(256, 256, QImage::Format_ARGB32);
    picture.fill(QColor::fromHsv(i * 37 % 360, 200, 220));
    QPainter painter(&picture);
    painter.setPen(Qt::black);
    painter.drawText(picture.rect(), Qt::AlignCenter, QString::number(i));
    // The painter must let go of the picture before it is encoded.
    painter.end();
    return TestSupport::encodedImage(picture);
}

// An ATLauncher index of public packs with two versions each, in no particular order of popularity.
QByteArray atlIndex()
{
    QJsonArray packs;
    for (int i = 0; i < atlPackCount; ++i) {
        const QString game = QStringLiteral("1.%1.%2").arg(7 + i % 14).arg(i % 5);
        // 389 has no factor in common with 1000, so the positions 0, 389, 778, 167 and so on take
        // each value below 1000 exactly once: no two packs tie when sorted by it.
        packs.append(QJsonObject{{"id", i + 1},
                                 {"position", (i * 389) % atlPackCount},
                                 {"name", QStringLiteral("Pack %1 of the sky").arg(i)},
                                 {"type", "public"},
                                 {"description", QStringLiteral("A pack.\nWith %1 mods.").arg(i)},
                                 {"versions", QJsonArray{QJsonObject{{"version", "2.0"}, {"minecraft", game}},
                                                         QJsonObject{{"version", "1.0"}, {"minecraft", game}}}}});
    }
    return QJsonDocument(packs).toJson(QJsonDocument::Compact);
}

// A catalogue list as the pages show one: a pack per row, its decoration from the logo loader.
class PackList : public QAbstractListModel {
public:
    explicit PackList(const QString& base) : m_base(base)
    {
        // The list is the loader's parent and deletes it. The function gives the loader the key of
        // a row, and it must build the same key that data passes to decoration.
        m_logos = new PackLogoLoader(PackLogoLoader::modrinth(), this, [](int row) { return name(row); });
    }
    static QString name(int row) { return QStringLiteral("pack-%1.png").arg(row); }

    // A flat list: the rows have no children, so a valid parent gets 0.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : packCount; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole)
            return QStringLiteral("Pack %1").arg(index.row());
        if (role == Qt::SizeHintRole)
            return QSize(0, 58);
        if (role != Qt::DecorationRole)
            return {};
        // Comes before the loader is asked, so the reference run sends no logo requests and leaves
        // the cache cold for the run after it.
        if (!m_fixed.isNull())
            return m_fixed;
        // The file name is the loader's key and, behind m_base, the address as well. scroll asks
        // isPending with the same names, so the two must stay alike.
        return m_logos->decoration(name(index.row()), m_base + name(index.row()));
    }
    PackLogoLoader* logos() const { return m_logos; }
    // The reference: every row with one logo that is there already, as a list without downloads paints.
    void showFixedLogo(const QIcon& logo) { m_fixed = logo; }

private:
    QString m_base;
    PackLogoLoader* m_logos;
    QIcon m_fixed;
};

class Bench {
public:
    // The clock starts here, before the server gets a handler that reads it from its own thread.
    Bench(int runs) : m_runs(runs) { m_clock.start(); }

    bool prepare()
    {
        // The working folder changes before the application sets itself up, so relative paths used
        // from then on lead into the temporary folder, which is removed at the end.
        if (!m_data.isValid() || !QDir::setCurrent(m_data.path()))
            return false;
        Application* app = launcherApplication();
        app->initGlobalSettings();
        BenchSupport::servicesAtLoopback(*app);
        app->initServices();
        TestSupport::useBuiltInIconTheme();
        // Handlers are registered on the server's own thread. The blocking call returns once they
        // are in place, so no request made later can miss them; made from the server's thread
        // itself, it would wait for ever.
        QMetaObject::invokeMethod(
            &m_server.server(), [this] { GameMetadataFixture::serve(m_server.server()); }, Qt::BlockingQueuedConnection);
        // Replaces the dead loopback address that servicesAtLoopback has just set for the
        // metadata; the other addresses set there stay as they are.
        app->settings()->set(QStringLiteral("MetaURLOverride"), m_server.server().url(QStringLiteral("/meta/")).toString());
        app->settings()->set(QStringLiteral("NewInstanceGeometry"), QString());
        return true;
    }

    void dialog()
    {
        // The catalogue pages ask the platforms as soon as they are made.
        TestNetEnvironment environment;
        useServer(environment, nullptr);
        {
            // An untimed dialog first: it gets the game's version list loaded and takes the
            // one-time costs of a first dialog, so the timed ones below start from the same state.
            NewInstanceDialog warm{QString()};
            warm.show();
            if (!QTest::qWaitFor([] { return launcherApplication()->metadataIndex()->get(QStringLiteral("net.minecraft"))->isLoaded(); },
                                 10000))
                BenchSupport::fail(QStringLiteral("The game's versions did not load"));
            warm.reject();
        }
        QList<double> times;
        for (int run = 0; run < m_runs; ++run) {
            QElapsedTimer timer;
            timer.start();
            NewInstanceDialog dialog{QString()};
            dialog.resize(900, 640);
            dialog.show();
            // grab paints the whole dialog before it returns, so the time covers construction,
            // layout and painting without a turn of the event loop.
            const QPixmap painted = dialog.grab();
            times.append(msSince(timer));
            // Closing comes after the time was taken and is not part of it.
            dialog.reject();
        }
        report(QStringLiteral("new-instance dialog, nine pages, open and paint (median)"), BenchSupport::median(times),
               QStringLiteral("ms"), 150);
    }

    void logos()
    {
        QMetaObject::invokeMethod(
            &m_server.server(),
            [this] {
                // The logos are drawn and encoded once, before the scrolling starts, so no request
                // waits for that work.
                for (int i = 0; i < packCount; ++i) {
                    const QByteArray body = logoPng(i);
                    // The body goes out as one piece. The max-age of a day is what lets the second
                    // run expect to get by without a single request.
                    m_server.server().serve(
                        QStringLiteral("/logos/") + PackList::name(i),
                        TestHttpServer::Reply::slow(body, int(body.size()), 20).withHeader("Cache-Control", "max-age=86400"));
                }
            },
            Qt::BlockingQueuedConnection);
        const QString base = m_server.server().url(QStringLiteral("/logos/")).toString();
        const QString cacheFile = QDir(m_data.path()).filePath(QStringLiteral("logo-metacache"));
        // Each call builds a new cache object over the same index file and folder. The second one
        // therefore knows only what SaveNow has written, not what the first still held in memory.
        auto openCache = [&] {
            auto cache = std::make_unique<HttpMetaCache>(cacheFile);
            cache->addBase(QStringLiteral("ModrinthModpacks"), QDir(m_data.path()).filePath(QStringLiteral("cache/ModrinthModpacks")));
            cache->Load();
            return cache;
        };
        // A cache of its own, read again from its file for the second run as a later start would.
        TestNetEnvironment environment;

        // Runs one list from top to bottom and returns the number of distinct rows painted and the
        // number of requests the server got meanwhile. With a fixed logo it is the reference for
        // the paint times.
        auto scroll = [&](HttpMetaCache* cache, const QString& label, const QIcon& fixedLogo = QIcon()) {
            // The requests counted at the end must be those of this run alone.
            m_server.server().clearReceived();
            environment.cache = cache;
            PackList list(base);
            list.showFixedLogo(fixedLogo);
            QListView view;
            // Lets the view take one row's size for the whole list instead of asking a thousand
            // rows.
            view.setUniformItemSizes(true);
            view.setIconSize(QSize(48, 48));
            view.setModel(&list);
            view.resize(800, 600);
            view.show();
            QApplication::processEvents();
            QSet<QString> painted;
            QList<double> frames;
            QScrollBar* bar = view.verticalScrollBar();
            // One step of the scroll: a timed paint, a note of the rows in sight, then 16 ms of
            // event loop in which logos can arrive.
            auto frame = [&] {
                QElapsedTimer timer;
                timer.start();
                // repaint paints at once, where update would leave it to the event loop and out of
                // the measured time.
                view.viewport()->repaint();
                frames.append(msSince(timer));
                const QModelIndex first = view.indexAt(QPoint(1, 1));
                const QModelIndex last = view.indexAt(QPoint(1, view.viewport()->height() - 1));
                // No row at the bottom edge means that the list ends above it, so the last row is
                // taken instead. With no row at the top either, the loop does not run.
                for (int row = first.row(); first.isValid() && row <= (last.isValid() ? last.row() : packCount - 1); ++row)
                    painted.insert(PackList::name(row));
                QTest::qWait(16);
            };
            while (bar->value() < bar->maximum()) {
                frame();
                bar->setValue(bar->value() + bar->pageStep());
            }
            // The loop stops as soon as the bar reaches its end, before that last position has
            // been painted.
            frame();
            // Looks only at the rows that were painted. The requests may be counted only after
            // this, since logos still under way would be missing from the total.
            const bool settled = QTest::qWaitFor(
                [&] {
                    return std::none_of(painted.cbegin(), painted.cend(),
                                        [&](const QString& name) { return list.logos()->isPending(name); });
                },
                60000);
            if (!settled)
                BenchSupport::fail(QStringLiteral("The logos did not arrive"));
            // The last viewport again, with its logos there.
            frame();
            report(QStringLiteral("%1: paint per frame, p95 of %2").arg(label).arg(frames.size()), percentile(frames, 0.95),
                   QStringLiteral("ms"), 8);
            return std::pair{int(painted.size()), int(m_server.server().received().size())};
        };

        auto cache = openCache();
        QImage fixed(96, 96, QImage::Format_ARGB32);
        fixed.fill(Qt::darkCyan);
        scroll(cache.get(), QStringLiteral("reference: every logo there already"), QIcon(QPixmap::fromImage(fixed)));
        // The reference run above used this same cache but asked it for nothing, so it is still
        // empty here.
        const auto [painted, requests] = scroll(cache.get(), QStringLiteral("logos, cold cache"));
        count(QStringLiteral("logos, cold cache: requests (one per painted logo)"), requests, painted);
        // Written to its file and closed before the next cache reads that file; otherwise the warm
        // run would ask for the logos again.
        cache->SaveNow();
        cache.reset();
        auto warm = openCache();
        const auto [paintedAgain, requestsAgain] = scroll(warm.get(), QStringLiteral("logos, warm cache"));
        count(QStringLiteral("logos, warm cache: requests over %1 painted logos").arg(paintedAgain), requestsAgain, 0);
        // warm is declared after environment and so is destroyed before it; the pointer is cleared
        // so that the environment does not hold a cache that is gone.
        environment.cache = nullptr;
    }

    // One catalogue page of the dialog over 1,000 packs: scrolled to the end (the pages arriving as it goes)
    // and back, once over an empty cache and once over the cache that run left.
    void catalogue(const QString& pageId, const QString& label)
    {
        const QString cacheFile = QDir(m_data.path()).filePath(pageId + QStringLiteral("-metacache"));
        QFile::remove(cacheFile);
        auto openCache = [&] {
            auto cache = std::make_unique<HttpMetaCache>(cacheFile);
            // Both platforms' bases are added whichever page is measured, because the dialog makes
            // both pages. The page's id in the path keeps the two measurements from sharing files.
            for (const QString& base : {QStringLiteral("ModrinthModpacks"), QStringLiteral("FlamePacks")})
                cache->addBase(base, QDir(m_data.path()).filePath(pageId + QStringLiteral("-cache/") + base));
            cache->Load();
            return cache;
        };
        auto cache = openCache();
        // The order matters: the cold run fills the cache, SaveNow writes its index, and only then
        // may the second cache object read it.
        const CatalogueRun cold = scrollCatalogue(pageId, cache.get());
        cache->SaveNow();
        cache.reset();
        auto warm = openCache();
        const CatalogueRun again = scrollCatalogue(pageId, warm.get());

        // The last full page cannot tell that no other follows: one request more finds the end.
        count(QStringLiteral("%1: search requests (one per page of 25, and the end)").arg(label), cold.searches, cataloguePacks / 25 + 1);
        report(QStringLiteral("%1, cold cache: paint per frame, p95 of %2").arg(label).arg(cold.frames.size()),
               percentile(cold.frames, 0.95), QStringLiteral("ms"), 8);
        report(QStringLiteral("%1, cold cache: first paint to logo, p95 of %2").arg(label).arg(cold.logoDelays.size()),
               percentile(cold.logoDelays, 0.95), QStringLiteral("ms"), 1000);
        // The test for an empty list is needed, as max_element then returns the end, which must
        // not be read.
        report(QStringLiteral("%1, cold cache: first paint to logo, worst").arg(label),
               cold.logoDelays.isEmpty() ? 0 : *std::max_element(cold.logoDelays.cbegin(), cold.logoDelays.cend()), QStringLiteral("ms"),
               1000);
        count(QStringLiteral("%1, cold cache: logo requests (one per painted row)").arg(label), cold.logoRequests, cold.painted);
        report(QStringLiteral("%1, warm cache: paint per frame, p95 of %2").arg(label).arg(again.frames.size()),
               percentile(again.frames, 0.95), QStringLiteral("ms"), 8);
        count(QStringLiteral("%1, warm cache: logo requests over %2 painted rows").arg(label).arg(again.painted), again.logoRequests, 0);
    }

    // A keystroke in the Modrinth page's search field: the page's own time (the key, and the search when
    // the debounce ends) and the time to the request reaching the server.
    void keystroke()
    {
        TestNetEnvironment environment;
        useServer(environment, nullptr);
        NewInstanceDialog dialog{QString()};
        dialog.resize(1100, 700);
        dialog.show();
        // The page is selected through the container, as a click in the list of pages would do it.
        dialog.findChild<PageContainer*>()->selectPage(QStringLiteral("modrinth"));
        // getPage returns the page interface, and the cast goes across to the widget that
        // implements it, which findChild needs.
        auto* page = dynamic_cast<QWidget*>(dialog.findChild<PageContainer*>()->getPage(QStringLiteral("modrinth")));
        auto* list = page->findChild<PagedPackListModel*>();
        // Waits for the page's own first search to end, so that it can neither be taken for the
        // answer to a keystroke nor delay one.
        if (!QTest::qWaitFor([list] { return list->rowCount() > 0 && !list->runningSearch(); }, 20000))
            BenchSupport::fail(QStringLiteral("The Modrinth page found nothing"));
        auto* edit = page->findChild<QLineEdit*>(QStringLiteral("searchEdit"));
        auto* timer = page->findChild<QTimer*>(QStringLiteral("searchTimer"));
        TimerWatch watch;
        // Turns a reading of the watch's clock into one of the benchmark's clock. If the latter
        // shows 5000 ms when the watch shows 2, the offset is 4998, and a key pressed at 10 on the
        // watch was pressed at 5008.
        m_clockOffset = m_clock.nsecsElapsed() - watch.clock.nsecsElapsed();
        timer->installEventFilter(&watch);
        // The filter above sees the timer event before timeout is emitted, which gives the start.
        // This slot is connected after the page's own and direct slots run in the order of
        // connection, so it gives the end: the page's search lies between the two.
        QObject::connect(timer, &QTimer::timeout, &watch, [&watch] { watch.searched = watch.clock.nsecsElapsed(); });

        QList<double> keys, searches, arrivals;
        for (int run = 0; run < m_runs; ++run) {
            const qint64 pressed = watch.clock.nsecsElapsed();
            // The letters add up in the field, so each round searches for a text that was not
            // searched before.
            QTest::keyClick(edit, char('a' + run % 26));
            // Covers only the handling of the key itself; the search follows later, when the timer
            // fires.
            keys.append((watch.clock.nsecsElapsed() - pressed) / 1e6);
            const qint64 pressedOnBenchClock = pressed + m_clockOffset;
            // Only a search that arrived after this key counts, as the value of the round before
            // is still stored. Waiting also runs the event loop, without which the search timer
            // could not fire.
            if (!QTest::qWaitFor([&] { return m_searchArrived > pressedOnBenchClock; }, 5000))
                BenchSupport::fail(QStringLiteral("A keystroke sent no search"));
            searches.append((watch.searched - watch.fired) / 1e6);
            arrivals.append((m_searchArrived - pressedOnBenchClock) / 1e6);
            // The next key must not meet a search still running, or its times would include the
            // handling of the old one.
            if (!QTest::qWaitFor([list] { return !list->runningSearch(); }, 5000))
                BenchSupport::fail(QStringLiteral("A search did not end"));
        }
        report(QStringLiteral("Modrinth page: keystroke, its own time (median of %1)").arg(m_runs), BenchSupport::median(keys),
               QStringLiteral("ms"), 5);
        report(QStringLiteral("Modrinth page: search at the debounce's end, own time (median)"), BenchSupport::median(searches),
               QStringLiteral("ms"), 5);
        report(QStringLiteral("Modrinth page: keystroke to the request at the server (median)"), BenchSupport::median(arrivals),
               QStringLiteral("ms"), 355);
    }

    void catalogues()
    {
        // The answers must be in place before a dialog is made, since its pages send requests as
        // soon as they exist.
        serveCatalogues();
        launcherApplication()->settings()->set(QStringLiteral("FlameKeyOverride"), QStringLiteral("bench-key"));
        // Called after the key was set, so that the application takes the new setting into account
        // before the pages are opened.
        launcherApplication()->updateCapabilities();
        catalogue(QStringLiteral("modrinth"), QStringLiteral("Modrinth page"));
        catalogue(QStringLiteral("flame"), QStringLiteral("CurseForge page"));
        keystroke();
    }

    void iconPicker()
    {
        IconList* icons = launcherApplication()->icons();
        // Real image files in the icon folder, so the list reads them as it would a user's own
        // icons.
        for (int i = 0; i < iconCount; ++i) {
            QImage picture(64, 64, QImage::Format_ARGB32);
            picture.fill(QColor::fromHsv(i * 53 % 360, 180, 200));
            picture.save(QDir(icons->getDirectory()).filePath(QStringLiteral("icon-%1.png").arg(i)));
        }
        // Called directly instead of waiting for a file watcher to notice the new files, so the
        // list is read again before the first picker opens.
        icons->directoryChanged(icons->getDirectory());
        QList<double> opens;
        for (int run = 0; run < m_runs; ++run) {
            QElapsedTimer timer;
            timer.start();
            IconPickerDialog picker;
            picker.show();
            const QPixmap painted = picker.grab();
            // Taken before the picker goes out of scope, so its destruction is not measured. The
            // report names the list's own count, as it may hold icons besides those written above.
            opens.append(msSince(timer));
        }
        report(QStringLiteral("icon picker over %1 icons, open and paint (median)").arg(icons->rowCount()), BenchSupport::median(opens),
               QStringLiteral("ms"), 200);

        IconPickerDialog picker;
        picker.show();
        QApplication::processEvents();
        auto* search = picker.findChild<QLineEdit*>(QStringLiteral("searchLine"));
        auto* categories = picker.findChild<QComboBox*>(QStringLiteral("contextCombo"));
        QList<double> keystrokes;
        // Two categories with eight texts each make 16 measurements, whatever the number of runs;
        // the worst of them is reported.
        for (const QString& category : {QStringLiteral("All"), QStringLiteral("Custom")}) {
            categories->setCurrentIndex(categories->findText(category));
            // Typed out letter by letter, then one character deleted and the field cleared, so
            // both narrowing and widening the filter are measured.
            for (const QString& text : {QStringLiteral("i"), QStringLiteral("ic"), QStringLiteral("ico"), QStringLiteral("icon-"),
                                        QStringLiteral("icon-1"), QStringLiteral("icon-12"), QStringLiteral("icon-1"), QString()}) {
                QElapsedTimer timer;
                timer.start();
                search->setText(text);
                // A view puts off its layout until the event loop runs; forcing it here brings
                // that work into the measured time.
                picker.findChild<QListView*>(QStringLiteral("iconView"))->doItemsLayout();
                keystrokes.append(msSince(timer));
            }
        }
        report(QStringLiteral("icon picker, filter per keystroke (worst of %1)").arg(keystrokes.size()),
               *std::max_element(keystrokes.cbegin(), keystrokes.cend()), QStringLiteral("ms"), 10);
    }

    // What one scroll over a catalogue page gathers. frames has the paint time of each step and
    // logoDelays one wait per painted row, both in milliseconds; the two request counts come from
    // the server's record of the run.
    struct CatalogueRun {
        int searches = 0;
        int painted = 0;
        int logoRequests = 0;
        QList<double> frames;
        QList<double> logoDelays;
    };

    // When the search timer fired, by the clock, and when its search had been sent.
    class TimerWatch : public QObject {
    public:
        TimerWatch() { clock.start(); }
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            // Only notes the time and passes the event on, so the timer still fires. The values
            // are nanoseconds on this object's own clock.
            if (event->type() == QEvent::Timer)
                fired = clock.nsecsElapsed();
            return QObject::eventFilter(watched, event);
        }
        QElapsedTimer clock;
        qint64 fired = 0;
        qint64 searched = 0;
    };

    // Both platforms and the metadata at the benchmark's server, the logos into the cache given.
    void useServer(TestNetEnvironment& environment, HttpMetaCache* cache)
    {
        // Without a cache of its own, a run uses the application's.
        environment.cache = cache ? cache : launcherApplication()->metacache();
        environment.addresses.modrinthApiUrl = m_server.server().url(QStringLiteral("/v2")).toString();
        environment.addresses.flameApiBaseUrl = m_server.server().url(QStringLiteral("/v1")).toString();
        environment.flameKey = QStringLiteral("bench-key");
        // A request that fails is not sent again, which would blur the counts of requests.
        environment.retryLimit = 0;
        environment.addressOverrides.insert(QStringLiteral("MetaURLOverride"), m_server.server().url(QStringLiteral("/meta/")).toString());
    }

    // 1,000 packs on each platform with distinct logos, every answer 20 ms late.
    void serveCatalogues()
    {
        // Worked out here and captured by value, because the handlers registered below run long
        // after this function has returned.
        const QString logos = m_server.server().url(QStringLiteral("/catalogue-logos/")).toString();
        QMetaObject::invokeMethod(
            &m_server.server(),
            [this, logos] {
                TestHttpServer& server = m_server.server();
                auto late = [this](const QString& path, const QByteArray& body) {
                    // Noted before the delayed answer is made, so the 20 ms do not count towards
                    // the keystroke's time. Only the Modrinth search is noted, as keystroke
                    // measures no other.
                    if (path == QLatin1String("/v2/search"))
                        m_searchArrived = m_clock.nsecsElapsed();
                    return TestHttpServer::Reply::slow(body, int(body.size()), requestDelayMs);
                };
                server.serve(QStringLiteral("/v2/search"), [late, logos](const TestHttpServer::Received& request) {
                    const int offset = CatalogueFixtures::queryNumber(request, QStringLiteral("offset"));
                    // The size of a page is what is left, between 0 and 25: offset 975 gives the
                    // last 25 packs, and offset 1000 an empty page, from which the list learns
                    // that it has ended.
                    return late(QStringLiteral("/v2/search"), CatalogueFixtures::modrinthSearchPage(
                                                                  offset, qBound(0, cataloguePacks - offset, 25), cataloguePacks, logos));
                });
                server.serve(QStringLiteral("/v1/mods/search"), [late, logos](const TestHttpServer::Received& request) {
                    // The same paging as above, but this platform's requests name the offset
                    // "index".
                    const int offset = CatalogueFixtures::queryNumber(request, QStringLiteral("index"));
                    return late(QStringLiteral("/v1/mods/search"),
                                CatalogueFixtures::flameSearchPage(offset, qBound(0, cataloguePacks - offset, 25), cataloguePacks, logos));
                });
                for (int i = 0; i < cataloguePacks; ++i) {
                    const QByteArray body = logoPng(i);
                    // Each picture is served under two names: number 7 as mp7.png and as
                    // logo-1007.png.
                    for (const QString& name : {QStringLiteral("mp%1.png").arg(i), QStringLiteral("logo-%1.png").arg(1000 + i)})
                        server.serve(QStringLiteral("/catalogue-logos/") + name,
                                     TestHttpServer::Reply::slow(body, int(body.size()), requestDelayMs)
                                         .withHeader("Cache-Control", "max-age=86400"));
                }
            },
            Qt::BlockingQueuedConnection);
    }

    // The page scrolled one viewport every 16 ms to the end, the pages of results arriving as it goes, and
    // back to the top; then the painted rows' logos awaited.
    CatalogueRun scrollCatalogue(const QString& pageId, HttpMetaCache* cache)
    {
        TestNetEnvironment environment;
        useServer(environment, cache);
        // Cleared before the dialog is made, because the page's first search may go out while it
        // is being built and belongs in the count.
        m_server.server().clearReceived();
        NewInstanceDialog dialog{QString()};
        dialog.resize(1100, 700);
        dialog.show();
        dialog.findChild<PageContainer*>()->selectPage(pageId);
        auto* page = dynamic_cast<QWidget*>(dialog.findChild<PageContainer*>()->getPage(pageId));
        auto* view = page->findChild<QListView*>(QStringLiteral("packView"));
        // The view's own model is used, so the row numbers here agree with those that indexAt
        // gives below.
        QAbstractItemModel* list = view->model();
        if (!QTest::qWaitFor([list] { return list->rowCount() > 0; }, 20000))
            BenchSupport::fail(QStringLiteral("The %1 page found nothing").arg(pageId));

        QElapsedTimer clock;
        clock.start();
        QHash<int, qint64> firstPaint;
        QHash<int, qint64> logoArrived;
        QObject::connect(list, &QAbstractItemModel::dataChanged, &dialog,
                         [&](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
                             // Other changes to a row say nothing about its logo. If a row's
                             // decoration changes more than once, the last time stands.
                             if (!roles.contains(Qt::DecorationRole))
                                 return;
                             for (int row = from.row(); row <= to.row(); ++row)
                                 logoArrived.insert(row, clock.nsecsElapsed());
                         });
        CatalogueRun run;
        QScrollBar* bar = view->verticalScrollBar();
        // As in logos, a timed paint and then 16 ms of event loop, but here the moment each row
        // first came into sight is kept as well.
        auto frame = [&] {
            QElapsedTimer paint;
            paint.start();
            view->viewport()->repaint();
            run.frames.append(msSince(paint));
            const QModelIndex first = view->indexAt(QPoint(1, 1));
            const QModelIndex last = view->indexAt(QPoint(1, view->viewport()->height() - 1));
            const int end = last.isValid() ? last.row() : list->rowCount() - 1;
            for (int row = first.row(); first.isValid() && row <= end; ++row) {
                // Rows come into sight again on the way back up; only the first time may count, or
                // the wait for the logo would come out too short.
                if (!firstPaint.contains(row))
                    firstPaint.insert(row, clock.nsecsElapsed());
            }
            QTest::qWait(16);
        };
        QElapsedTimer limit;
        limit.start();
        // The bar's maximum grows as pages of results arrive, so reaching it is not enough: the
        // rows must be complete too. The limit of two minutes ends the loop when results stop
        // coming.
        while ((list->rowCount() < cataloguePacks || bar->value() < bar->maximum()) && limit.elapsed() < 120000) {
            frame();
            bar->setValue(bar->value() + bar->pageStep());
        }
        // On the way back the rows have been seen before, so these frames show painting with logos
        // that are mostly there.
        while (bar->value() > 0) {
            frame();
            bar->setValue(bar->value() - bar->pageStep());
        }
        // The loop ends on reaching the top without painting it.
        frame();
        // Logos that fail to arrive do not end the benchmark here, unlike in logos; the missing
        // ones show up in the delays instead.
        const bool settled = QTest::qWaitFor(
            [&] { return std::all_of(firstPaint.keyBegin(), firstPaint.keyEnd(), [&](int row) { return logoArrived.contains(row); }); },
            30000);
        if (!settled)
            BenchSupport::out() << "Some painted rows' logos did not arrive within 30 s\n";
        for (auto it = firstPaint.cbegin(); it != firstPaint.cend(); ++it) {
            // A logo that came before the row was first painted (loaded for a neighbour) waited for nothing.
            const qint64 arrived = logoArrived.value(it.key(), clock.nsecsElapsed());
            // A row first painted at 300 ms whose logo came at 340 ms waited 40 ms. The other way
            // round the difference is negative and counts as 0. A logo that never came counts with
            // the time up to now.
            run.logoDelays.append(qMax<qint64>(0, arrived - it.value()) / 1e6);
        }
        run.painted = int(firstPaint.size());
        const QString searchPath = pageId == QLatin1String("modrinth") ? QStringLiteral("/v2/search") : QStringLiteral("/v1/mods/search");
        run.searches = int(m_server.server().received(searchPath).size());
        // The record also holds searches and metadata requests, so the logos are picked out by
        // their path.
        for (const TestHttpServer::Received& request : m_server.server().received()) {
            if (request.url.path().startsWith(QLatin1String("/catalogue-logos/")))
                ++run.logoRequests;
        }
        dialog.reject();
        return run;
    }

    void atlauncher()
    {
        const QString indexPath = QStringLiteral("/atl/launcher/json/packsnew.json");
        const QByteArray index = atlIndex();
        // Capturing locals by reference is fine here, as the blocking call returns only after the
        // function has run.
        QMetaObject::invokeMethod(
            &m_server.server(), [&] { m_server.server().serve(indexPath, TestHttpServer::Reply::ok(index)); },
            Qt::BlockingQueuedConnection);
        TestNetEnvironment environment;
        environment.cache = launcherApplication()->metacache();
        environment.addresses.atlDownloadServerUrl = m_server.server().url(QStringLiteral("/atl/")).toString();
        environment.addressOverrides.insert(QStringLiteral("MetaURLOverride"), m_server.server().url(QStringLiteral("/meta/")).toString());

        QList<double> shown;
        QList<double> keystrokes;
        QList<double> sorts;
        for (int run = 0; run < m_runs; ++run) {
            NewInstanceDialog dialog{QString()};
            dialog.resize(900, 640);
            dialog.show();
            QApplication::processEvents();
            QWidget* page = dynamic_cast<QWidget*>(dialog.findChild<PageContainer*>()->getPage(QStringLiteral("atl")));
            auto* view = page->findChild<QTreeView*>(QStringLiteral("packView"));
            // From the moment the answer is in to the list laid out and painted.
            QElapsedTimer sinceAnswer;
            // Connected before the page is selected, so the answer cannot slip past. The clock
            // stays unstarted until the index itself arrives; other answers are passed over.
            const auto answered = QObject::connect(environment.network(), &QNetworkAccessManager::finished, [&](QNetworkReply* reply) {
                if (reply->url().path() == indexPath)
                    sinceAnswer.start();
            });
            dialog.findChild<PageContainer*>()->selectPage(QStringLiteral("atl"));
            // The rows are there only after the answer was read and sorted into the model, so this
            // wait lies inside the measured time.
            if (!QTest::qWaitFor([&] { return view->model()->rowCount() == atlPackCount; }, 10000))
                BenchSupport::fail(QStringLiteral("The ATLauncher index was not listed"));
            view->doItemsLayout();
            dialog.grab();
            shown.append(msSince(sinceAnswer));
            // The connection has no receiver to end it, and its function refers to sinceAnswer,
            // which ends with this round, so it must be cut by hand.
            QObject::disconnect(answered);

            auto* search = page->findChild<QLineEdit*>(QStringLiteral("searchEdit"));
            // Growing texts, one beginning with "#", a fresh text that shares nothing with it, and
            // the cleared field. Each of the runs adds six times to the list.
            for (const QString& text : {QStringLiteral("s"), QStringLiteral("sk"), QStringLiteral("sky"), QStringLiteral("#42"),
                                        QStringLiteral("Pack 4"), QString()}) {
                QElapsedTimer timer;
                timer.start();
                search->setText(text);
                view->doItemsLayout();
                keystrokes.append(msSince(timer));
            }
            auto* sorting = page->findChild<QComboBox*>(QStringLiteral("sortByBox"));
            for (const QString& order : {QStringLiteral("Sort by Name"), QStringLiteral("Sort by Popularity")}) {
                QElapsedTimer timer;
                timer.start();
                sorting->setCurrentText(order);
                view->doItemsLayout();
                // The change back to popularity is made but not recorded, so sorts has one entry
                // per run.
                if (order == QLatin1String("Sort by Name"))
                    sorts.append(msSince(timer));
            }
            dialog.reject();
        }
        report(QStringLiteral("ATLauncher index of %1 packs, read and shown (median)").arg(atlPackCount), BenchSupport::median(shown),
               QStringLiteral("ms"), 50);
        report(QStringLiteral("ATLauncher list, filter per keystroke (worst of %1)").arg(keystrokes.size()),
               *std::max_element(keystrokes.cbegin(), keystrokes.cend()), QStringLiteral("ms"), 5);
        report(QStringLiteral("ATLauncher list, sort by name (median)"), BenchSupport::median(sorts), QStringLiteral("ms"), 10);
    }

    // The legacy FTB lists in the distribution's XML shape: every pack with a few old versions and mods.
    static QByteArray legacyFtbList(int packs, const QString& prefix)
    {
        QByteArray xml = "<modpacks>";
        for (int i = 0; i < packs; ++i) {
            // The three game versions take turns, so sorting by version has long stretches of
            // equal keys to order.
            const QString mc = i % 3 == 0 ? QStringLiteral("1.12.2") : i % 3 == 1 ? QStringLiteral("1.7.10") : QStringLiteral("1.6.4");
            // arg fills each place with the same number at once: with the prefix Public, pack 4 is
            // "Public Pack 4" for 1.7.10, with pack4.png, pack4.zip and the folder pack4.
            xml += QStringLiteral(
                       "<modpack name=\"%1 Pack %2\" author=\"Author %2\" version=\"1.%2\" mcVersion=\"%3\" "
                       "oldVersions=\"1.0;1.1;1.2\" logo=\"pack%2.png\" url=\"pack%2.zip\" dir=\"pack%2\" "
                       "description=\"What pack %2 is about\" mods=\"Mod A; Mod B; Mod C\"/>")
                       .arg(prefix)
                       .arg(i)
                       .arg(mc)
                       .toUtf8();
        }
        return xml + "</modpacks>";
    }

    void legacyFtb()
    {
        const QString publicPath = QStringLiteral("/FTB2/static/modpacks.xml");
        const QString thirdPartyPath = QStringLiteral("/FTB2/static/thirdparty.xml");
        // Built before the server is asked to serve them, so making the XML is not part of a
        // measured time.
        const QByteArray publicList = legacyFtbList(legacyFtbPublicCount, QStringLiteral("Public"));
        const QByteArray thirdPartyList = legacyFtbList(legacyFtbThirdPartyCount, QStringLiteral("Third"));
        QMetaObject::invokeMethod(
            &m_server.server(),
            [&] {
                m_server.server().serve(publicPath, TestHttpServer::Reply::ok(publicList));
                m_server.server().serve(thirdPartyPath, TestHttpServer::Reply::ok(thirdPartyList));
            },
            Qt::BlockingQueuedConnection);
        TestNetEnvironment environment;
        environment.cache = launcherApplication()->metacache();
        environment.retryLimit = 0;
        environment.addresses.legacyFtbBaseUrl = m_server.server().url(QStringLiteral("/FTB2/")).toString();
        environment.addressOverrides.insert(QStringLiteral("MetaURLOverride"), m_server.server().url(QStringLiteral("/meta/")).toString());

        QList<double> shown;
        QList<double> keystrokes;
        QList<double> sorts;
        for (int run = 0; run < m_runs; ++run) {
            NewInstanceDialog dialog{QString()};
            dialog.resize(900, 640);
            dialog.show();
            QApplication::processEvents();
            QWidget* page = dynamic_cast<QWidget*>(dialog.findChild<PageContainer*>()->getPage(QStringLiteral("legacy_ftb")));
            // The page shows three lists; the benchmark's server fills the public and the
            // third-party one, and the private one is only laid out with them after a change of
            // sorting.
            auto* publicView = page->findChild<QTreeView*>(QStringLiteral("publicPackList"));
            auto* thirdPartyView = page->findChild<QTreeView*>(QStringLiteral("thirdPartyPackList"));
            auto* privateView = page->findChild<QTreeView*>(QStringLiteral("privatePackList"));
            // From the first of the two answers in to both lists laid out and painted.
            QElapsedTimer sinceAnswer;
            const auto answered = QObject::connect(environment.network(), &QNetworkAccessManager::finished, [&](QNetworkReply* reply) {
                const QString path = reply->url().path();
                // The two answers may come in either order. isValid is false until the clock has
                // been started, so the second answer does not start it again.
                if (!sinceAnswer.isValid() && (path == publicPath || path == thirdPartyPath))
                    sinceAnswer.start();
            });
            dialog.findChild<PageContainer*>()->selectPage(QStringLiteral("legacy_ftb"));
            // Both lists must be complete, as the order in which they fill is not fixed.
            if (!QTest::qWaitFor(
                    [&] {
                        return publicView->model()->rowCount() == legacyFtbPublicCount &&
                               thirdPartyView->model()->rowCount() == legacyFtbThirdPartyCount;
                    },
                    10000))
                BenchSupport::fail(QStringLiteral("The legacy FTB lists were not listed"));
            publicView->doItemsLayout();
            dialog.grab();
            shown.append(msSince(sinceAnswer));
            QObject::disconnect(answered);

            auto* search = page->findChild<QLineEdit*>(QStringLiteral("searchEdit"));
            // "Public Pack 4" is in the names of the public list only, while the shorter texts
            // match names in both.
            for (const QString& text : {QStringLiteral("p"), QStringLiteral("pa"), QStringLiteral("pack 1"), QStringLiteral("#abc"),
                                        QStringLiteral("Public Pack 4"), QString()}) {
                QElapsedTimer timer;
                timer.start();
                search->setText(text);
                // Only the public list, the longest of the three, is laid out for the filter
                // times.
                publicView->doItemsLayout();
                keystrokes.append(msSince(timer));
            }
            auto* sorting = page->findChild<QComboBox*>(QStringLiteral("sortByBox"));
            for (const QString& order : {QStringLiteral("Sort by Game Version"), QStringLiteral("Sort by Name")}) {
                QElapsedTimer timer;
                timer.start();
                sorting->setCurrentText(order);
                // The sorting applies to the three lists together, so each is laid out within the
                // measured time. Both orders are recorded here, which gives two entries per run.
                for (QTreeView* view : {publicView, thirdPartyView, privateView})
                    view->doItemsLayout();
                sorts.append(msSince(timer));
            }
            dialog.reject();
        }
        report(QStringLiteral("legacy FTB lists of %1 and %2 packs, read and shown (median)")
                   .arg(legacyFtbPublicCount)
                   .arg(legacyFtbThirdPartyCount),
               BenchSupport::median(shown), QStringLiteral("ms"), 100);
        report(QStringLiteral("legacy FTB list, filter per keystroke (worst of %1)").arg(keystrokes.size()),
               *std::max_element(keystrokes.cbegin(), keystrokes.cend()), QStringLiteral("ms"), 5);
        report(QStringLiteral("legacy FTB lists, a sort change re-sorts all three (median)"), BenchSupport::median(sorts),
               QStringLiteral("ms"), 20);
    }

    void optionalMods()
    {
        QList<ATLauncher::VersionMod> mods;
        for (int i = 0; i < optionalModCount; ++i) {
            ATLauncher::VersionMod mod;
            mod.name = QStringLiteral("Mod %1").arg(i);
            mod.description = QStringLiteral("What mod %1 adds to the game").arg(i);
            mod.optional = true;
            // The first mods form a chain, each needing the next one.
            if (i < dependencyDepth)
                mod.depends = {QStringLiteral("Mod %1").arg(i + 1)};
            // Mods 5, 15, 25 and so on get group 2, 0, 1 in turn. Only 5 and 15 lie in the chain,
            // so no two mods of the chain share a group.
            if (i % 10 == 5)
                mod.group = QStringLiteral("group %1").arg(i % 3);
            mods.append(mod);
        }
        AtlOptionalModDialog dialog(nullptr, ATLauncher::PackVersion{}, mods);
        dialog.resize(640, 480);
        dialog.show();
        QApplication::processEvents();
        auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        AtlOptionalModListModel* model = dialog.model();
        // Row 0 is the first mod of the list, the head of the chain; the size of the result below
        // confirms that ticking it took the chain along.
        const QModelIndex head = model->index(0, AtlOptionalModListModel::EnabledColumn);
        QList<double> ticks;
        // Four toggles per run: with the default of 7 runs that is 28, half of which tick.
        for (int run = 0; run < m_runs * 4; ++run) {
            QElapsedTimer timer;
            timer.start();
            model->setData(head, Qt::Checked, Qt::CheckStateRole);
            view->viewport()->repaint();
            const double ms = msSince(timer);
            // Every other toggle ticks; the unticks in between are not what is measured.
            if (model->getResult().size() == dependencyDepth + 1)
                ticks.append(ms);
        }
        // Shows that the chain was really followed, and keeps max_element below from an empty
        // list.
        if (ticks.isEmpty())
            BenchSupport::fail(QStringLiteral("Ticking the head of the chain did not tick the chain"));
        report(QStringLiteral("optional mods (%1), tick a chain %2 deep (worst of %3)")
                   .arg(optionalModCount)
                   .arg(dependencyDepth)
                   .arg(ticks.size()),
               *std::max_element(ticks.cbegin(), ticks.cend()), QStringLiteral("ms"), 10);
    }

    void ftbCatalogue()
    {
        QMetaObject::invokeMethod(
            &m_server.server(),
            [this] {
                QJsonArray ids;
                for (int id = 1; id <= ftbPackCount; ++id) {
                    ids.append(id);
                    const QByteArray body = ftbPackJson(id);
                    // Each pack has an address and a late answer of its own, so the catalogue
                    // takes one request for the ids and one for each pack.
                    m_server.server().serve(QStringLiteral("/ftb/modpack/%1").arg(id), TestHttpServer::Reply::late(body, ftbAnswerMs));
                }
                const QByteArray all = QJsonDocument(QJsonObject{{"packs", ids}}).toJson(QJsonDocument::Compact);
                m_server.server().serve(QStringLiteral("/ftb/modpack/all"), TestHttpServer::Reply::late(all, ftbAnswerMs));
            },
            Qt::BlockingQueuedConnection);
        TestNetEnvironment environment;
        environment.addresses.ftbApiBaseUrl = m_server.server().url(QStringLiteral("/ftb")).toString();

        Ftb::ListModel list;
        Ftb::FilterModel filter;
        filter.setSourceModel(&list);
        QTreeView view;
        view.setModel(&filter);
        // With sorting on, the proxy must find the place of each new row among those already
        // there, which is the cost measured below.
        view.setSortingEnabled(true);
        view.setIconSize(QSize(48, 48));
        view.resize(600, 600);
        view.show();
        QApplication::processEvents();

        // Connected after the proxy, so the time covers the proxy's sorted insertion and the view's update.
        QElapsedTimer insertion;
        QList<double> inserts;
        QObject::connect(&list, &QAbstractItemModel::rowsAboutToBeInserted, &view, [&] { insertion.start(); });
        QObject::connect(&list, &QAbstractItemModel::rowsInserted, &view, [&] { inserts.append(msSince(insertion)); });
        QElapsedTimer beat;
        double longestStall = 0;
        QTimer heartbeat;
        heartbeat.setInterval(2);
        QObject::connect(&heartbeat, &QTimer::timeout, &view, [&] {
            // The timer should fire every 2 ms, so a longer gap between two beats is time in which
            // the GUI thread did not get back to its event loop. The regular 2 ms are part of the
            // gap.
            longestStall = std::max(longestStall, msSince(beat));
            beat.start();
        });

        QElapsedTimer total;
        total.start();
        // Started before the first beat, which would otherwise have nothing to measure from.
        beat.start();
        heartbeat.start();
        list.request();
        // An event loop of its own: waiting by polling would sleep between the answers.
        QEventLoop filling;
        QTimer limit;
        limit.setSingleShot(true);
        // Also ends the loop when the catalogue never fills; the row count after exec tells the
        // two cases apart.
        QObject::connect(&limit, &QTimer::timeout, &filling, &QEventLoop::quit);
        // Connected after the function that records the insertion time, so the last row's time is
        // already noted when the loop is told to end.
        QObject::connect(&list, &QAbstractItemModel::rowsInserted, &filling, [&] {
            if (list.rowCount() == ftbPackCount)
                filling.quit();
        });
        limit.start(120000);
        filling.exec();
        if (list.rowCount() != ftbPackCount)
            BenchSupport::fail(QStringLiteral("The FTB catalogue did not fill"));
        const double filled = msSince(total);
        heartbeat.stop();
        // The time if the answers came strictly one after another: 1001 requests at 20 ms are
        // 20020 ms. The bound allows a tenth more, 22022 ms, for the launcher's own work.
        const double ideal = (ftbPackCount + 1) * ftbAnswerMs;
        report(QStringLiteral("FTB catalogue, %1 packs at %2 ms each: fill time").arg(ftbPackCount).arg(ftbAnswerMs), filled,
               QStringLiteral("ms"), ideal * 1.1);
        // The last 100 insertions, when the list is nearly full and placing a row costs the most.
        const QList<double> late = inserts.mid(inserts.size() - 100);
        report(QStringLiteral("FTB catalogue, sorted row insertion at 1,000 rows (worst of 100)"),
               *std::max_element(late.cbegin(), late.cend()), QStringLiteral("ms"), 1);
        report(QStringLiteral("FTB catalogue, longest GUI-thread stall while filling"), longestStall, QStringLiteral("ms"), 16);
    }

    void ftbAppScan()
    {
        const QString folder = QDir(m_data.path()).filePath(QStringLiteral("ftb-app/instances"));
        // Encoded once and written into each instance, so only reading the files is left to the
        // scan.
        const QByteArray logo = TestSupport::solidImage(QSize(512, 512), Qt::darkYellow, "jpg");
        for (int i = 0; i < ftbAppInstanceCount; ++i) {
            const QDir instance(QDir(folder).filePath(QString::number(i)));
            // Creates the instance's own folder together with the missing folders above it.
            instance.mkpath(QStringLiteral("."));
            const QJsonObject json{{"uuid", QString::number(i)},
                                   {"id", i},
                                   {"versionId", 1},
                                   {"name", QStringLiteral("Pack %1").arg(i)},
                                   {"version", "1.0"},
                                   {"mcVersion", "1.20.1"},
                                   {"totalPlayTime", 0},
                                   {"modLoader", "forge-47.2.0"}};
            QFile file(instance.filePath(QStringLiteral("instance.json")));
            QFile image(instance.filePath(QStringLiteral("folder.jpg")));
            if (!file.open(QIODevice::WriteOnly) || !image.open(QIODevice::WriteOnly))
                BenchSupport::fail(QStringLiteral("The FTB application folder could not be made"));
            file.write(QJsonDocument(json).toJson());
            image.write(logo);
        }
        launcherApplication()->settings()->set(QStringLiteral("FTBAppInstancesPath"), folder);
        // The FTB application's own settings are looked up in the home folder: one without them.
        const QByteArray home = qgetenv("HOME");
        qputenv("HOME", m_data.path().toUtf8());
        QList<double> times;
        for (int run = 0; run < m_runs; ++run) {
            // A new list each time, so that no run can build on what an earlier one has read.
            FTBImportAPP::ListModel list;
            QElapsedTimer timer;
            timer.start();
            list.update();
            times.append(msSince(timer));
            // Asked right after update without running the event loop: the scan has to be complete
            // when update returns, or the time taken above would not cover it.
            if (list.rowCount() != ftbAppInstanceCount)
                BenchSupport::fail(QStringLiteral("The FTB application instances were not all listed"));
        }
        // Put back so that code running after the scan finds the real home folder again.
        qputenv("HOME", home);
        report(QStringLiteral("FTB App import, scan of %1 instances with folder.jpg (median)").arg(ftbAppInstanceCount),
               BenchSupport::median(times), QStringLiteral("ms"), 300);
    }

private:
    int m_runs;
    // Made in the folder the benchmark is started from, so that is the disk its files lie on. The
    // absolute path is fixed before prepare changes the working folder.
    QTemporaryDir m_data{QDir::current().filePath(QStringLiteral("creation-bench-XXXXXX"))};
    LoopbackServer m_server;
    // When the server last got a Modrinth search, by the benchmark's clock (written on the server's thread).
    QElapsedTimer m_clock;
    // In nanoseconds, and 0 until the first search. Atomic because the GUI thread waits on it in
    // keystroke while the server's thread writes it.
    std::atomic<qint64> m_searchArrived = 0;
    // The benchmark's clock at the start of the keystroke watch's clock.
    qint64 m_clockOffset = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    // Must be set before the application object exists, since Qt chooses its platform plugin while
    // that is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    const BenchSupport::RunOptions options = BenchSupport::parseRunOptions(app, 7);
    BenchSupport::dropMessages();
    Bench bench(options.runs);
    // Comes before the measurements, as it sets up the settings, the services and the server's
    // metadata that they use.
    if (!bench.prepare())
        BenchSupport::fail(QStringLiteral("The data folder could not be made"));
    // The measurements share one process and its settings: the key set by catalogues and the icons
    // written by iconPicker remain for those that follow, so a change of order can change their
    // times.
    bench.dialog();
    bench.logos();
    bench.catalogues();
    bench.iconPicker();
    bench.atlauncher();
    bench.legacyFtb();
    bench.optionalMods();
    bench.ftbCatalogue();
    bench.ftbAppScan();
    return 0;
}
