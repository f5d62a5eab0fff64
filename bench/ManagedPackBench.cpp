// The managed-pack page of a Modrinth pack filling its list of 500 versions from a loopback answer: from
// the moment the server answers to the list filled and its first version shown, under 50 ms.
//   ManagedPackBench [--runs N] [--versions N]

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTextBrowser>

#include "BenchApplication.h"
#include "BenchSupport.h"
#include "PlatformsAtLoopback.h"
#include "app/Application.h"
#include "instances/InstanceList.h"
#include "ui/dialogs/ManagedPackPage.h"

namespace {

// The paths are relative, so the current folder must already be the temporary one, and the file
// must exist before the services start and the instance is looked up.
bool writeInstance()
{
    if (!QDir().mkpath(QStringLiteral("instances/Pack")))
        return false;
    QFile config(QStringLiteral("instances/Pack/instance.cfg"));
    return config.open(QIODevice::WriteOnly) &&
           config.write(
               "InstanceType=OneSix\nname=Pack\nManagedPack=true\nManagedPackType=modrinth\nManagedPackID=pack\n"
               "ManagedPackName=Pack\nManagedPackVersionName=1.250\n") > 0;
}

// Builds the platform's answer, counting down: a count of 500 gives v500 named 1.500 first and v1
// named 1.1 last. The installed version 1.250 from writeInstance() is therefore in the middle of
// the default list, and in no list shorter than 250. All entries share one date, so only their
// place in the array orders them.
QByteArray versions(int count)
{
    QJsonArray list;
    for (int i = count; i > 0; --i) {
        const QString name = QStringLiteral("1.%1").arg(i);
        const QJsonObject file{{"url", "http://127.0.0.1:9/pack.mrpack"},
                               {"filename", "pack.mrpack"},
                               {"primary", true},
                               {"size", 1},
                               {"hashes", QJsonObject{{"sha512", "0"}, {"sha1", "0"}}}};
        list.append(QJsonObject{{"id", QStringLiteral("v%1").arg(i)},
                                {"project_id", "pack"},
                                {"name", name},
                                {"version_number", name},
                                {"version_type", "release"},
                                {"changelog", QStringLiteral("## %1\n\n- Updated mods\n- Fixed crashes").arg(name)},
                                {"date_published", "2024-01-01T00:00:00Z"},
                                {"game_versions", QJsonArray{"1.20.1"}},
                                {"loaders", QJsonArray{"fabric"}},
                                {"dependencies", QJsonArray()},
                                {"files", QJsonArray{file}}});
    }
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

}  // namespace

int main(int argc, char** argv)
{
    // An empty value counts as unset, and a platform chosen by the caller is kept. It has to be
    // set before the application object exists, as Qt reads it while constructing that.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    const BenchSupport::RunOptions options = BenchSupport::parseRunOptions(app, 3, {"versions", "Versions the platform answers", 500});
    BenchSupport::dropMessages();

    QTemporaryDir data;
    if (!data.isValid() || !QDir::setCurrent(data.path()) || !writeInstance())
        BenchSupport::fail(QStringLiteral("Could not write the instance folder."));
    app.initGlobalSettings();
    BenchSupport::servicesAtLoopback(app);
    app.initServices();
    BaseInstance* pack = app.instances()->getInstanceById(QStringLiteral("Pack"));
    if (!pack)
        BenchSupport::fail(QStringLiteral("The instance was not found."));

    PlatformsAtLoopback platforms;
    if (!platforms.isListening())
        BenchSupport::fail(QStringLiteral("The loopback server does not listen."));
    // Made once, ahead of the runs, so that building the JSON is not part of the measured time.
    const QByteArray answer = versions(options.count);
    QElapsedTimer sinceAnswer;
    // The clock starts when the request has arrived and its reply is about to be returned, which
    // leaves the page's own set-up and the sending of the request out. Each request starts it
    // afresh. The captured answer and clock are locals here and must outlive the serving.
    platforms.server().serve(QStringLiteral("/v2/project/pack/version"), [&](const TestHttpServer::Received&) {
        sinceAnswer.start();
        return TestHttpServer::Reply::ok(answer);
    });

    QList<double> times;
    for (int run = 0; run < options.runs; run++) {
        // Each run gets a page of its own, destroyed at the end of the turn, so no run finds a
        // list that an earlier one has filled.
        std::unique_ptr<ManagedPackPage> page(ManagedPackPage::createPage(pack, pack->getManagedPackType()));
        page->resize(900, 460);
        page->show();
        auto* list = page->findChild<QComboBox*>(QStringLiteral("versionsComboBox"));
        auto* changelog = page->findChild<QTextBrowser*>(QStringLiteral("changelogTextBrowser"));
        double filled = -1;
        // The last step of the filling shows the chosen version's changelog.
        QObject::connect(changelog, &QTextBrowser::textChanged, [&] {
            // Changes of the text while the list is still short of its full count are passed over,
            // and the first one that qualifies is kept, as filled is then no longer negative.
            // 12,500,000 ns become 12.5 ms.
            if (list->count() == options.count && filled < 0)
                filled = double(sinceAnswer.nsecsElapsed()) / 1e6;
        });
        // Comes after the connection above, so that a change of the text during this very call is
        // noticed too.
        page->opened();
        QElapsedTimer limit;
        limit.start();
        // Events have to be handled here, or the page would never get its answer. Each turn is
        // given at most 50 ms, so that the limit of 30 seconds is looked at in between.
        while (filled < 0 && limit.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (filled < 0)
            BenchSupport::fail(QStringLiteral("The list was not filled."));
        times.append(filled);
    }
    BenchSupport::header(QStringLiteral("-"));
    // The median keeps a single slow run, such as the first, from deciding the result. The bound
    // is only printed beside it: the exit code does not depend on it.
    BenchSupport::row(QStringLiteral("%1 versions: answer to filled list, median").arg(options.count), BenchSupport::median(times), 0);
    BenchSupport::out() << "bound: 50 ms" << Qt::endl;
    // Leaves the temporary folder before its destructor removes it, since some systems refuse to
    // delete a current folder.
    QDir::setCurrent(QDir::tempPath());
    return 0;
}
