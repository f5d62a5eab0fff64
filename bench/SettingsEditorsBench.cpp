// The game and Java settings editors as a player opens and applies them. Building an instance's "Settings"
// page for an instance with 200 worlds and 20 accounts must take under 30 ms and applying it under 5 ms, with
// exactly one write of "instance.cfg" per apply. The global Java editor over a metadata list of 30 Java
// majors, merged into its pinned rows, must take under 20 ms, and each of 40 keystrokes into its maximum
// memory box under 1 ms. Figures are medians of the runs.
//   SettingsEditorsBench [--runs N]

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

#include "BenchApplication.h"
#include "BenchSupport.h"
#include "LoopbackServer.h"
#include "TestHttpServer.h"
#include "accounts/AccountList.h"
#include "accounts/MinecraftAccount.h"
#include "app/Application.h"
#include "components/PackProfile.h"
#include "instances/InstanceList.h"
#include "instances/MinecraftInstance.h"
#include "meta/Index.h"
#include "meta/VersionList.h"
#include "settings/SettingsObject.h"
#include "ui/settingspages/InstanceSettingsPage.h"
#include "ui/settingspages/JavaSettingsWidget.h"

namespace {

// Builds a game instance, accounts and a local metadata server in a temporary folder, then times
// the instance settings page and the global Java editor on them. main does the set-up in a fixed
// order: working folder, fixture files, message handler, settings, services, accounts, instance.
// The page and the editor left by the last timed build are reused by the measurements after them,
// so those cannot be moved ahead of the builds. This counter links the message handler to the
// apply measurement; it is atomic because Qt may call a message handler from several threads.
std::atomic<int> settingsWrites = 0;

// Counts file writes by the text of the log message, so it has to match the wording the settings
// code logs; if that wording changes, the count drops to 0 although the file is still written. As
// the installed handler it also swallows all other Qt messages.
void countWrites(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (message.startsWith(QLatin1String("Saving INI settings to")) && message.contains(QLatin1String("instance.cfg")))
        ++settingsWrites;
}

// Creates missing parent folders first. Relative paths land in the temporary folder only because
// main has changed the working folder before the first call. Empty contents are fine: 0 bytes
// written equals a size of 0.
void write(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    if (!QDir().mkpath(QFileInfo(path).path()) || !file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
        BenchSupport::fail(QStringLiteral("cannot write ") + path);
}

// An instance whose component gives it the quick-play start of worlds, with 200 of them.
void writeInstance()
{
    write(QStringLiteral("instances/Game/instance.cfg"), "name=Game\nInstanceType=OneSix\nOverrideMemory=true\n");
    write(QStringLiteral("instances/Game/tvs-pack.json"),
          R"({"formatVersion": 1, "components": [{"uid": "org.test.quickplay", "version": "1", "important": true}]})");
    // loadInstance looks for this trait and stops the run when it is absent, so the page is not
    // timed without the feature the worlds are there for.
    write(QStringLiteral("instances/Game/patches/org.test.quickplay.json"),
          R"({"formatVersion": 1, "uid": "org.test.quickplay", "version": "1", "+traits": ["feature:is_quick_play_singleplayer"]})");
    for (int i = 0; i < 200; ++i)
        write(QStringLiteral("instances/Game/minecraft/saves/World %1/level.dat").arg(i), "");
}

// The id is the name of the folder that writeInstance filled. The instance list keeps the object;
// callers get a plain pointer and must not delete it.
MinecraftInstance* loadInstance()
{
    auto* instance = qobject_cast<MinecraftInstance*>(launcherApplication()->instances()->getInstanceById(QStringLiteral("Game")));
    if (!instance || !instance->getPackProfile()->reload(Net::Mode::Offline))
        BenchSupport::fail(QStringLiteral("cannot load the instance"));
    if (!instance->traits().contains(QStringLiteral("feature:is_quick_play_singleplayer")))
        BenchSupport::fail(QStringLiteral("the instance lacks the quick-play trait"));
    return instance;
}

// Majors 8 to 37, which makes 30 versions.
QByteArray javaMetadata()
{
    QJsonArray versions;
    for (int major = 8; major < 38; ++major)
        versions.append(
            QJsonObject{{"version", QStringLiteral("java%1").arg(major)}, {"releaseTime", "2024-01-01T00:00:00Z"}, {"type", "release"}});
    return QJsonDocument(QJsonObject{{"formatVersion", 1}, {"uid", "net.minecraft.java"}, {"versions", versions}}).toJson();
}

// Hands a single piece of work to timesByTurns, so only the first list of times exists. Steps that
// must stay out of the work itself, such as destroying the previous widget, belong in prepare.
double medianOf(int runs, const std::function<void()>& work, const std::function<void()>& prepare = {})
{
    return BenchSupport::median(BenchSupport::timesByTurns(runs, {work}, prepare).first());
}

}  // namespace

int main(int argc, char** argv)
{
    Application app(argc, argv);
    const auto [count, runs] = BenchSupport::parseRunOptions(app, 5);
    Q_UNUSED(count);

    QTemporaryDir dir;
    if (!QDir::setCurrent(dir.path()))
        return 1;
    LoopbackServer meta;
    meta.server().serve("/index.json", TestHttpServer::Reply::ok(R"({"formatVersion": 1, "packages": [{"uid": "net.minecraft.java"}]})"));
    meta.server().serve("/net.minecraft.java/index.json", TestHttpServer::Reply::ok(javaMetadata()));
    writeInstance();
    qInstallMessageHandler(countWrites);
    app.initGlobalSettings();
    BenchSupport::servicesAtLoopback(app);
    // Set before initServices and before the version list is asked for, so that the list comes
    // from the local server above.
    app.settings()->set(QStringLiteral("MetaURLOverride"), meta.server().url(QStringLiteral("/")).toString());
    app.initServices();
    for (int i = 0; i < 20; ++i)
        app.accounts()->addAccount(MinecraftAccount::createOffline(QStringLiteral("Player%1").arg(i)));
    MinecraftInstance* instance = loadInstance();

    BenchSupport::header(QStringLiteral("-"));
    // Outlives its measurement because the apply steps below need a page. The old page is reset in
    // prepare; otherwise the assignment in the work would destroy it there and add that to the
    // cost of building.
    std::unique_ptr<InstanceSettingsPage> page;
    BenchSupport::row(QStringLiteral("instance Settings page, built (200 worlds, 20 accounts)"),
                      medianOf(
                          runs, [&] { page = std::make_unique<InstanceSettingsPage>(instance); }, [&] { page.reset(); }),
                      0);
    // The counts show that the page timed above really held the worlds and accounts.
    BenchSupport::out() << "worlds listed: " << page->findChild<QComboBox*>(QStringLiteral("worldsCb"))->count()
                        << ", accounts listed: " << page->findChild<QComboBox*>(QStringLiteral("instanceAccountSelector"))->count()
                        << Qt::endl;

    // Shared by both measurements below, so the memory value keeps changing from one to the next:
    // 1 gives 2176, 7 gives 2944 and 8 wraps round to 2048. Neighbouring values always differ.
    int flip = 0;
    QList<int> writes;
    const double apply = medianOf(
        runs,
        [&] {
            // Cleared right before the apply, so writes caused by the preparation are not counted.
            settingsWrites = 0;
            page->apply();
            writes.append(settingsWrites);
        },
        // Every apply has something to write.
        [&] { page->findChild<QSpinBox*>(QStringLiteral("maxMemSpinBox"))->setValue(2048 + 128 * (++flip % 8)); });
    BenchSupport::row(QStringLiteral("instance Settings page, applied"), apply, 0);
    BenchSupport::out() << "writes of instance.cfg per apply: "
                        << QStringList([&] {
                               QStringList texts;
                               for (int n : writes)
                                   texts.append(QString::number(n));
                               return texts;
                           }())
                               .join(QLatin1Char(' '))
                        << Qt::endl;

    // What the apply costs besides writing the file: the same saving with the write held back.
    const double withoutWrite = medianOf(
        runs,
        [&] {
            // The save stays suspended when the work ends, and the next prepare resumes it, which
            // keeps a held-back write out of the work.
            instance->settings()->suspendSave();
            page->saveSettings();
        },
        [&] {
            instance->settings()->resumeSave();
            page->findChild<QSpinBox*>(QStringLiteral("maxMemSpinBox"))->setValue(2048 + 128 * (++flip % 8));
        });
    // No prepare follows the last run, so its suspension is lifted here.
    instance->settings()->resumeSave();
    BenchSupport::row(QStringLiteral("instance Settings page, saved without the file write"), withoutWrite, 0);

    // The metadata is loaded once; the editor then merges it as it is built.
    Meta::VersionList::Ptr list = app.metadataIndex()->get(QStringLiteral("net.minecraft.java"));
    {
        // Building a widget comes before the wait for the list, and the scope destroys it before
        // the timed builds start. If the list is not loaded within 10 seconds the run fails, as
        // the editor would otherwise be timed without its 30 majors.
        JavaSettingsWidget warmUp;
        if (!QTest::qWaitFor([&] { return list->isLoaded(); }, 10000))
            BenchSupport::fail(QStringLiteral("the Java metadata did not load"));
    }
    std::unique_ptr<JavaSettingsWidget> editor;
    BenchSupport::row(QStringLiteral("global Java editor, built over 30 Java majors"),
                      medianOf(
                          runs, [&] { editor = std::make_unique<JavaSettingsWidget>(); }, [&] { editor.reset(); }),
                      0);
    BenchSupport::out() << "pinned rows: "
                        << editor->findChild<QGroupBox*>(QStringLiteral("pinnedJavaGroupBox"))->findChildren<QLineEdit*>().size()
                        << Qt::endl;

    auto* maximum = editor->findChild<QSpinBox*>(QStringLiteral("maxMemSpinBox"));
    editor->show();
    QList<double> keystrokes;
    QElapsedTimer timer;
    for (int run = 0; run < runs; ++run) {
        double slowest = 0;
        for (int key = 0; key < 40; ++key) {
            // Selecting the text makes the next digit replace it. Keys 0 to 6 type 1234567, then
            // key 7 starts again with 8. Without this the number would only grow until the box
            // refused more digits, and later keys would change nothing. The selection happens
            // before the timer starts.
            if (key % 7 == 0)
                maximum->selectAll();
            timer.start();
            QTest::keyClick(maximum, char('1' + key % 9));
            slowest = std::max(slowest, timer.nsecsElapsed() / 1e6);
        }
        // Keeps the worst key of each run, so the median printed below is one of slowest keys, not
        // of typical ones.
        keystrokes.append(slowest);
    }
    BenchSupport::row(QStringLiteral("maximum memory box, slowest of 40 keystrokes"), BenchSupport::median(keystrokes), 0);
    return 0;
}
