// The download page's list over a loopback server that answers every request after 20 ms: 500 projects
// with distinct 256x256 PNG logos, the view scrolled to the bottom until no page is left (all rows), then
// page by page over every row (all logos), with a second model over the same search (no logo asked
// again); the longest stall of the GUI thread, seen by a 5 ms timer; the installed test of a row against
// a folder of 1,000 mods with metadata; and a description of 50 images with animated GIFs below the view.

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QPainter>
#include <QPixmapCache>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>

#include "../tests/ui/download/TestResourceModel.h"
#include "BenchSupport.h"
#include "ImageFixtures.h"
#include "LoopbackServer.h"
#include "StallProbe.h"
#include "TestHttpServer.h"
#include "TestNetEnvironment.h"
#include "net/HttpMetaCache.h"
#include "platforms/ModrinthAPI.h"
#include "platforms/Packwiz.h"
#include "resources/ResourceFolderModel.h"
#include "ui/download/ProjectDescriptionPage.h"
#include "ui/download/ProjectItemDelegate.h"

using BenchSupport::out;
using Reply = TestHttpServer::Reply;

namespace {

// At 25 hits a page this makes 20 pages. The page count and the goals printed by listBench are
// fixed text, so they need changing along with this number.
constexpr int projects = 500;
constexpr int delayMs = 20;

// Answers after the delay, without holding the server's thread.
Reply late(const QByteArray& body)
{
    return Reply::slow(body, int(body.size()), delayMs);
}

QByteArray logo(int number)
{
    QImage image(256, 256, QImage::Format_RGB32);
    // 7 and 360 share no factor, so the hue repeats only after 360 logos: 0 and 360 both get hue
    // 0. The number drawn on top keeps those images distinct.
    image.fill(QColor::fromHsv(number * 7 % 360, 180, 200));
    QPainter painter(&image);
    painter.drawText(image.rect(), Qt::AlignCenter, QString::number(number));
    return TestSupport::encodedImage(image);
}

// The same path serves as the server's route, as the icon_url in the search hits and, made into a
// full address, as the pixmap cache key in allLogosDecoded(). The three must stay equal.
QString logoPath(int number)
{
    return QStringLiteral("/logos/%1.png").arg(number);
}

// Builds one page of results from the offset alone, with a fixed page size of 25. Offset 475 gives
// projects 475 to 499; an offset of 500 or more gives an empty hits array, still with total_hits
// 500.
QByteArray searchPage(const TestHttpServer& server, int offset)
{
    QJsonArray hits;
    for (int i = offset; i < std::min(offset + 25, projects); ++i)
        hits.append(
            QJsonObject{{"project_id", QStringLiteral("p%1").arg(i)},
                        {"slug", QStringLiteral("p%1").arg(i)},
                        {"title", QStringLiteral("Pack number %1").arg(i)},
                        {"description",
                         QStringLiteral("A resource pack with a description long enough to take two lines of the row, number %1.").arg(i)},
                        {"project_type", "resourcepack"},
                        {"icon_url", server.url(logoPath(i)).toString()}});
    return QJsonDocument(QJsonObject{{"hits", hits}, {"offset", offset}, {"limit", 25}, {"total_hits", projects}}).toJson();
}

// Runs the event loop until done() holds, testing it before the clock, so a condition that is
// already true succeeds at once. done() is called again on each turn and may have side effects:
// callers scroll the view in it. A condition that stays false turns this into a pause of timeoutMs
// with events still handled, and the result is then ignored.
bool waitFor(const std::function<bool()>& done, int timeoutMs = 30000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Counts requests, not addresses, so a logo fetched twice adds two. The bool adds 0 or 1.
int logoRequests(const TestHttpServer& server)
{
    int count = 0;
    for (const auto& request : server.received())
        count += request.url.path().startsWith(QLatin1String("/logos/"));
    return count;
}

// Every row painted once, a page at a time.
void scrollOverEveryRow(QListView& view)
{
    QScrollBar* bar = view.verticalScrollBar();
    // maximum() is read again each turn because handling events may change the range. With a
    // maximum of 1000 and a page step of 300 the stops are 0, 300, 600 and 900; the call after the
    // loop adds 1000, so the last rows are painted too.
    for (int value = 0; value <= bar->maximum(); value += bar->pageStep()) {
        bar->setValue(value);
        // repaint() paints at once. update() would merge requests, and a page could be scrolled
        // past without its rows having been drawn.
        view.viewport()->repaint();
        QCoreApplication::processEvents();
    }
    bar->setValue(bar->maximum());
    view.viewport()->repaint();
}

// Holds only while the pixmaps of all projects are in the cache together, under their full
// address. The limit of 20480 KB set in main() leaves about 40 KB for each of 500, while a 256x256
// image at 32 bits takes 256 KB, so the logos must be cached scaled down.
bool allLogosDecoded(const TestHttpServer& server)
{
    QPixmap pixmap;
    for (int i = 0; i < projects; ++i) {
        if (!QPixmapCache::find(server.url(logoPath(i)).toString(), &pixmap))
            return false;
    }
    return true;
}

// The view takes ownership of neither the model nor the delegate, so both must outlive the
// returned pointer. The callers declare them first, and the view is then destroyed first.
std::unique_ptr<QListView> listOver(TestResourceModel& model, ProjectItemDelegate& delegate)
{
    auto view = std::make_unique<QListView>();
    view->setModel(&model);
    view->setItemDelegate(&delegate);
    view->setIconSize(QSize(48, 48));
    view->resize(600, 800);
    view->show();
    return view;
}

void listBench(TestHttpServer& server)
{
    for (int i = 0; i < projects; ++i)
        server.serve(logoPath(i), late(logo(i)));
    // A request without an offset parameter converts to 0 and gets the first page.
    server.serve("/v2/search", [&server](const TestHttpServer::Received& request) {
        return late(searchPage(server, QUrlQuery(request.url).queryItemValue(QStringLiteral("offset")).toInt()));
    });

    ProjectItemDelegate delegate;
    TestResourceModel model(ModrinthAPI::get(), ResourceDownload::prepareModrinth());
    auto view = listOver(model, delegate);
    // Created once the first view is shown, so building that view does not count. It lives until
    // the last line is printed, so its longest stall covers the second model as well.
    StallProbe probe;
    QElapsedTimer clock;
    clock.start();
    model.search();
    // Scrolling inside the condition is what drives the paging: the view asks its model for more
    // rows when it reaches the bottom. The row count is tested together with canFetchMore() and
    // isSearching(), so the time includes the model learning that there is no further page.
    if (!waitFor([&] {
            view->scrollToBottom();
            return model.rowCount() == projects && !model.canFetchMore({}) && !model.isSearching();
        }))
        BenchSupport::fail("The rows did not all arrive");
    const qint64 rowsMs = clock.elapsed();
    scrollOverEveryRow(*view);
    if (!waitFor([&server] { return allLogosDecoded(server); }))
        BenchSupport::fail("The logos did not all arrive");
    // The clock is not restarted, so this time includes the one for the rows.
    const qint64 logosMs = clock.elapsed();
    // Taken before the second model exists. The difference from the count at the end is what the
    // second model asked for, ideally 0 because the pixmap cache is shared by the whole process.
    const int requests = logoRequests(server);

    TestResourceModel second(ModrinthAPI::get(), ResourceDownload::prepareModrinth());
    auto secondView = listOver(second, delegate);
    second.search();
    waitFor([&] {
        secondView->scrollToBottom();
        return second.rowCount() == projects && !second.canFetchMore({}) && !second.isSearching();
    });
    scrollOverEveryRow(*secondView);
    // A pause, not a check: logo requests set off by the last repaint get 300 ms to reach the
    // server and be counted.
    waitFor([] { return false; }, 300);

    out() << QStringLiteral("%1 projects, 20 pages of 25, every request answered after %2 ms\n").arg(projects).arg(delayMs);
    out() << QStringLiteral("  all rows:           %1 ms (goal under 1000, ideal 400)\n").arg(rowsMs);
    // The ideal assumes six requests in flight at once: 500 * 20 / 6 = 1666 ms in whole numbers.
    // The 400 ms for the rows is 20 pages of 20 ms, one after another.
    out() << QStringLiteral("  all logos:          %1 ms (goal under 3000, ideal about %2)\n").arg(logosMs).arg(projects * delayMs / 6);
    out() << QStringLiteral("  logo requests:      %1 for %2 addresses; %3 from a second model\n")
                 .arg(requests)
                 .arg(projects)
                 .arg(logoRequests(server) - requests);
    out() << QStringLiteral("  longest GUI stall:  %1 ms (goal under 50)\n").arg(probe.longestMs());
}

// Measures the InstalledRole lookup for a project that matches none of the 1,000 mods, so the
// lookup cannot end early on a hit. The mods folder is written under root and loaded before the
// download model gets a pointer to it; that folder model must outlive the download model, which
// the order of declaration ensures.
void installedBench(const QString& root)
{
    const QDir folder(root + QStringLiteral("/mods"));
    // Creates "mods" along the way, since mkpath() makes the missing parents as well.
    folder.mkpath(QStringLiteral(".index"));
    const QDir index(folder.filePath(QStringLiteral(".index")));
    for (int i = 0; i < 1000; ++i) {
        const QString name = QStringLiteral("mod%1").arg(i);
        QFile file(folder.filePath(name + ".jar"));
        file.open(QIODevice::WriteOnly);
        file.write("jar");
        Packwiz::V1::Mod metadata;
        metadata.slug = name;
        metadata.name = name;
        metadata.fileName = name + ".jar";
        metadata.projectId = name + "-id";
        metadata.fileId = name + "-file";
        Packwiz::V1::updateModIndex(index, metadata);
    }
    ResourceFolderModel mods(folder, nullptr, true, false);
    // The spy has to exist before update() so that it is connected when the signal comes.
    QSignalSpy loaded(&mods, &ResourceFolderModel::updateFinished);
    mods.update();
    if (!loaded.wait(60000) || mods.rowCount() != 1000)
        BenchSupport::fail("The mods folder did not load");

    TestResourceModel model(ModrinthAPI::get(), ResourceDownload::prepareModrinth(), &mods);
    ModPlatform::IndexedPack row;
    row.addonId = QStringLiteral("not-installed");
    row.name = QStringLiteral("Elsewhere");
    // The row is added directly, without a search, so no request to the server is part of the
    // measurement.
    model.addRows({row});
    const QModelIndex first = model.index(0);
    constexpr int repeats = 1000;
    QElapsedTimer clock;
    clock.start();
    int installed = 0;
    // Adds 1 for each time the row is reported as installed. The expected sum is 0, and anything
    // else prints WRONG after the time.
    for (int i = 0; i < repeats; ++i)
        installed += model.data(first, ResourceDownload::ResourceModel::InstalledRole).toBool();
    // Nanoseconds for the whole loop, divided by the repeats and then turned into milliseconds:
    // 5,000,000 ns over 1,000 calls is 0.005 ms each.
    const double each = double(clock.nsecsElapsed()) / repeats / 1e6;
    out() << QStringLiteral("installed test of a row against 1,000 mods with metadata: %1 ms (goal under 1)%2\n")
                 .arg(each, 0, 'f', 4)
                 .arg(installed ? " WRONG" : "");
}

QByteArray stillImage(int number)
{
    return TestSupport::solidImage(QSize(600, 120), QColor::fromHsv(number * 13 % 360, 120, 220));
}

// Counts the paint events of the viewport.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    // Returning false passes the event on, so the viewport still paints as usual and the count
    // does not alter what is measured.
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// Loads a page of 45 still pictures and 5 GIFs by scrolling over it, then counts requests, layout
// changes and, back at the top, repaints. The stills are 120 pixels high and come first, which
// puts the GIFs far below the 600 pixel page.
void descriptionBench(TestHttpServer& server)
{
    QString html = QStringLiteral("<h2>Fifty images</h2>");
    for (int i = 0; i < 45; ++i) {
        const QString path = QStringLiteral("/description/%1.png").arg(i);
        server.serve(path, late(stillImage(i)));
        html += QStringLiteral("<p>Picture %1</p><p><img src=\"%2\"></p>").arg(i).arg(server.url(path).toString());
    }
    for (int i = 0; i < 5; ++i) {
        const QString path = QStringLiteral("/description/%1.gif").arg(i);
        server.serve(path, late(TestSupport::gif({Qt::red, Qt::blue}, QSize(32, 32))));
        html += QStringLiteral("<p><img src=\"%1\"></p>").arg(server.url(path).toString());
    }
    ProjectDescriptionPage page;
    // Must name a base added to the cache in main().
    page.setMetaEntry(QStringLiteral("ModrinthPacks"));
    page.resize(500, 600);
    int layouts = 0;
    // Connected before setHtml(), so the layout of the bare text counts as well as the changes
    // made when pictures arrive.
    QObject::connect(page.document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, [&layouts] { ++layouts; });
    page.setHtml(html);
    page.flush();
    page.show();
    // The server is shared with listBench(), whose requests would otherwise count towards the 50
    // awaited below.
    server.clearReceived();

    QElapsedTimer clock;
    clock.start();
    // Each picture is asked for when first drawn: the page is scrolled over all of them, then back up.
    QScrollBar* bar = page.verticalScrollBar();
    // One call scrolls from top to bottom, painting at each stop, and then tells whether 50
    // requests have come in: 45 stills plus 5 GIFs. It handles no events itself; waitFor() does
    // that between calls.
    auto allDrawn = [&] {
        for (int value = 0; value < bar->maximum(); value += bar->pageStep()) {
            bar->setValue(value);
            page.viewport()->repaint();
        }
        bar->setValue(bar->maximum());
        page.viewport()->repaint();
        return server.received().size() >= 50;
    };
    if (!waitFor(allDrawn))
        BenchSupport::fail("Not every picture was asked for");
    // The last answers, then every picture drawn once more.
    waitFor([] { return false; }, 500);
    // Includes the fixed pause of 500 ms just before it, so the printed time cannot fall below
    // that.
    const qint64 loadedMs = clock.elapsed();
    allDrawn();
    // Set against the number of requests, this shows repeats: 53 requests for 50 addresses would
    // mean three fetched again.
    QSet<QString> distinct;
    for (const auto& request : server.received())
        distinct.insert(request.url.path());

    // The top of the page leaves the GIFs out of view. The 300 ms let the paints caused by the
    // scrolling pass before the counter is installed, so the following second counts only what
    // happens on a page at rest.
    bar->setValue(0);
    page.viewport()->repaint();
    waitFor([] { return false; }, 300);
    PaintCounter counter;
    page.viewport()->installEventFilter(&counter);
    waitFor([] { return false; }, 1000);
    out() << QStringLiteral(
                 "description of 50 images (5 animated GIFs at its end): %1 requests for %2 addresses, %3 layout changes, %4 ms\n")
                 .arg(server.received().size())
                 .arg(distinct.size())
                 .arg(layouts)
                 .arg(loadedMs);
    out() << QStringLiteral("  repaints in 1 s with the GIFs out of view: %1\n").arg(counter.paints);
}

}  // namespace

int main(int argc, char** argv)
{
    // Has to come before the QApplication, which picks its platform plugin when constructed. A
    // value already set is kept, so the bench can also run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchSupport::dropMessages();
    // As the program sets it.
    QPixmapCache::setCacheLimit(20480);

    // Declared ahead of what refers to it: the cache keeps its files below this folder, and the
    // environment holds a plain pointer to the cache. Destruction runs in reverse, so the folder
    // goes last.
    QTemporaryDir data;
    HttpMetaCache cache;
    cache.addBase(QStringLiteral("ModrinthPacks"), data.filePath(QStringLiteral("cache/ModrinthPacks")));
    LoopbackServer loopback;
    TestNetEnvironment environment;
    environment.cache = &cache;
    // Set before a model is created. The "/v2" here and the "/v2/search" route in listBench()
    // belong together.
    environment.addresses.modrinthApiUrl = loopback.server().url(QStringLiteral("/v2")).toString();

    listBench(loopback.server());
    installedBench(data.path());
    descriptionBench(loopback.server());
    return 0;
}
