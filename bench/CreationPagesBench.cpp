// The new-instance dialog and what its pages share, offscreen: the dialog with its nine pages opened and
// painted once the game's version list has loaded; the catalogue logos under a list of 1,000 packs with
// distinct 256x256 logos served at 20 ms per request, scrolled one viewport every 16 ms (paint time per
// frame, requests per painted logo, and a second run over the warm cache); the icon picker over 1,000 icons,
// opened and filtered keystroke by keystroke; the FTB catalogue of 1,000 packs at 20 ms per answer filling a
// sorted view (total time, cost per inserted row, longest stall of the GUI thread), and a scan of 200 FTB
// application instances with "folder.jpg" logos. Each beside the bound it must stay within. Run a Release build.
//   CreationPagesBench [--runs N]

#include <QAbstractListModel>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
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
#include <QTreeView>

#include <algorithm>
#include <memory>

#include "BenchSupport.h"
#include "GameMetadataFixture.h"
#include "ImageFixtures.h"
#include "LoopbackServer.h"
#include "Screenshot.h"
#include "TestHttpServer.h"
#include "TestNetEnvironment.h"
#include "app/Application.h"
#include "meta/Index.h"
#include "net/HttpMetaCache.h"
#include "services/IconList.h"
#include "settings/SettingsObject.h"
#include "ui/creation/FtbFilterModel.h"
#include "ui/creation/FtbListModel.h"
#include "ui/creation/ImportFtbListModel.h"
#include "ui/creation/PackLogoLoader.h"
#include "ui/dialogs/IconPickerDialog.h"
#include "ui/dialogs/NewInstanceDialog.h"

namespace {

constexpr int packCount = 1000;
constexpr int iconCount = 1000;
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
    std::sort(times.begin(), times.end());
    return times.isEmpty() ? 0 : times.at(qMin(times.size() - 1, qsizetype(share * times.size())));
}

QByteArray logoPng(int i)
{
    QImage picture(256, 256, QImage::Format_ARGB32);
    picture.fill(QColor::fromHsv(i * 37 % 360, 200, 220));
    QPainter painter(&picture);
    painter.setPen(Qt::black);
    painter.drawText(picture.rect(), Qt::AlignCenter, QString::number(i));
    painter.end();
    return TestSupport::encodedImage(picture);
}

// A catalogue list as the pages show one: a pack per row, its decoration from the logo loader.
class PackList : public QAbstractListModel {
public:
    explicit PackList(const QString& base) : m_base(base)
    {
        m_logos = new PackLogoLoader(PackLogoLoader::modrinth(), this, [](int row) { return name(row); });
    }
    static QString name(int row) { return QStringLiteral("pack-%1.png").arg(row); }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : packCount; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole)
            return QStringLiteral("Pack %1").arg(index.row());
        if (role == Qt::SizeHintRole)
            return QSize(0, 58);
        if (role != Qt::DecorationRole)
            return {};
        if (!m_fixed.isNull())
            return m_fixed;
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
    Bench(int runs) : m_runs(runs) {}

    bool prepare()
    {
        if (!m_data.isValid() || !QDir::setCurrent(m_data.path()))
            return false;
        Application* app = launcherApplication();
        app->initGlobalSettings();
        app->initServices();
        TestSupport::useBuiltInIconTheme();
        QMetaObject::invokeMethod(
            &m_server.server(), [this] { GameMetadataFixture::serve(m_server.server()); }, Qt::BlockingQueuedConnection);
        app->settings()->set(QStringLiteral("MetaURLOverride"), m_server.server().url(QStringLiteral("/meta/")).toString());
        app->settings()->set(QStringLiteral("NewInstanceGeometry"), QString());
        return true;
    }

    void dialog()
    {
        {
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
            const QPixmap painted = dialog.grab();
            times.append(msSince(timer));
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
                for (int i = 0; i < packCount; ++i) {
                    const QByteArray body = logoPng(i);
                    m_server.server().serve(
                        QStringLiteral("/logos/") + PackList::name(i),
                        TestHttpServer::Reply::slow(body, int(body.size()), 20).withHeader("Cache-Control", "max-age=86400"));
                }
            },
            Qt::BlockingQueuedConnection);
        const QString base = m_server.server().url(QStringLiteral("/logos/")).toString();
        const QString cacheFile = QDir(m_data.path()).filePath(QStringLiteral("logo-metacache"));
        auto openCache = [&] {
            auto cache = std::make_unique<HttpMetaCache>(cacheFile);
            cache->addBase(QStringLiteral("ModrinthModpacks"), QDir(m_data.path()).filePath(QStringLiteral("cache/ModrinthModpacks")));
            cache->Load();
            return cache;
        };
        // A cache of its own, read again from its file for the second run as a later start would.
        TestNetEnvironment environment;

        auto scroll = [&](HttpMetaCache* cache, const QString& label, const QIcon& fixedLogo = QIcon()) {
            m_server.server().clearReceived();
            environment.cache = cache;
            PackList list(base);
            list.showFixedLogo(fixedLogo);
            QListView view;
            view.setUniformItemSizes(true);
            view.setIconSize(QSize(48, 48));
            view.setModel(&list);
            view.resize(800, 600);
            view.show();
            QApplication::processEvents();
            QSet<QString> painted;
            QList<double> frames;
            QScrollBar* bar = view.verticalScrollBar();
            auto frame = [&] {
                QElapsedTimer timer;
                timer.start();
                view.viewport()->repaint();
                frames.append(msSince(timer));
                const QModelIndex first = view.indexAt(QPoint(1, 1));
                const QModelIndex last = view.indexAt(QPoint(1, view.viewport()->height() - 1));
                for (int row = first.row(); first.isValid() && row <= (last.isValid() ? last.row() : packCount - 1); ++row)
                    painted.insert(PackList::name(row));
                QTest::qWait(16);
            };
            while (bar->value() < bar->maximum()) {
                frame();
                bar->setValue(bar->value() + bar->pageStep());
            }
            frame();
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
        const auto [painted, requests] = scroll(cache.get(), QStringLiteral("logos, cold cache"));
        count(QStringLiteral("logos, cold cache: requests (one per painted logo)"), requests, painted);
        cache->SaveNow();
        cache.reset();
        auto warm = openCache();
        const auto [paintedAgain, requestsAgain] = scroll(warm.get(), QStringLiteral("logos, warm cache"));
        count(QStringLiteral("logos, warm cache: requests over %1 painted logos").arg(paintedAgain), requestsAgain, 0);
        environment.cache = nullptr;
    }

    void iconPicker()
    {
        IconList* icons = launcherApplication()->icons();
        for (int i = 0; i < iconCount; ++i) {
            QImage picture(64, 64, QImage::Format_ARGB32);
            picture.fill(QColor::fromHsv(i * 53 % 360, 180, 200));
            picture.save(QDir(icons->getDirectory()).filePath(QStringLiteral("icon-%1.png").arg(i)));
        }
        icons->directoryChanged(icons->getDirectory());
        QList<double> opens;
        for (int run = 0; run < m_runs; ++run) {
            QElapsedTimer timer;
            timer.start();
            IconPickerDialog picker;
            picker.show();
            const QPixmap painted = picker.grab();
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
        for (const QString& category : {QStringLiteral("All"), QStringLiteral("Custom")}) {
            categories->setCurrentIndex(categories->findText(category));
            for (const QString& text : {QStringLiteral("i"), QStringLiteral("ic"), QStringLiteral("ico"), QStringLiteral("icon-"),
                                        QStringLiteral("icon-1"), QStringLiteral("icon-12"), QStringLiteral("icon-1"), QString()}) {
                QElapsedTimer timer;
                timer.start();
                search->setText(text);
                picker.findChild<QListView*>(QStringLiteral("iconView"))->doItemsLayout();
                keystrokes.append(msSince(timer));
            }
        }
        report(QStringLiteral("icon picker, filter per keystroke (worst of %1)").arg(keystrokes.size()),
               *std::max_element(keystrokes.cbegin(), keystrokes.cend()), QStringLiteral("ms"), 10);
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
            longestStall = std::max(longestStall, msSince(beat));
            beat.start();
        });

        QElapsedTimer total;
        total.start();
        beat.start();
        heartbeat.start();
        list.request();
        // An event loop of its own: waiting by polling would sleep between the answers.
        QEventLoop filling;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &filling, &QEventLoop::quit);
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
        const double ideal = (ftbPackCount + 1) * ftbAnswerMs;
        report(QStringLiteral("FTB catalogue, %1 packs at %2 ms each: fill time").arg(ftbPackCount).arg(ftbAnswerMs), filled,
               QStringLiteral("ms"), ideal * 1.1);
        const QList<double> late = inserts.mid(inserts.size() - 100);
        report(QStringLiteral("FTB catalogue, sorted row insertion at 1,000 rows (worst of 100)"),
               *std::max_element(late.cbegin(), late.cend()), QStringLiteral("ms"), 1);
        report(QStringLiteral("FTB catalogue, longest GUI-thread stall while filling"), longestStall, QStringLiteral("ms"), 16);
    }

    void ftbAppScan()
    {
        const QString folder = QDir(m_data.path()).filePath(QStringLiteral("ftb-app/instances"));
        const QByteArray logo = TestSupport::solidImage(QSize(512, 512), Qt::darkYellow, "jpg");
        for (int i = 0; i < ftbAppInstanceCount; ++i) {
            const QDir instance(QDir(folder).filePath(QString::number(i)));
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
            FTBImportAPP::ListModel list;
            QElapsedTimer timer;
            timer.start();
            list.update();
            times.append(msSince(timer));
            if (list.rowCount() != ftbAppInstanceCount)
                BenchSupport::fail(QStringLiteral("The FTB application instances were not all listed"));
        }
        qputenv("HOME", home);
        report(QStringLiteral("FTB App import, scan of %1 instances with folder.jpg (median)").arg(ftbAppInstanceCount),
               BenchSupport::median(times), QStringLiteral("ms"), 300);
    }

private:
    int m_runs;
    QTemporaryDir m_data{QDir::current().filePath(QStringLiteral("creation-bench-XXXXXX"))};
    LoopbackServer m_server;
};

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    const BenchSupport::RunOptions options = BenchSupport::parseRunOptions(app, 7);
    BenchSupport::dropMessages();
    Bench bench(options.runs);
    if (!bench.prepare())
        BenchSupport::fail(QStringLiteral("The data folder could not be made"));
    bench.dialog();
    bench.logos();
    bench.iconPicker();
    bench.ftbCatalogue();
    bench.ftbAppScan();
    return 0;
}
