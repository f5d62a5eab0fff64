/*
 * Runs whole launches of a small fake game through LaunchController, answers the dialogs they open
 * by script, and checks the outcome, the dialog texts and the console. The prepared game, its
 * instance and the asset server are set up once in initTestCase and shared by the tests, while
 * init makes new sign-in services and empties the account list before each one. A test arranges
 * accounts, settings and service answers first, then queues its ModalAnswers for the dialogs it
 * expects and runs the launch. Afterwards it reads the console from the instance and compares it
 * with what the dialogs and services supplied.
 */
#include "app/LauncherLaunchEnvironment.h"

#include "../launch/LaunchTestSupport.h"
#include "../tasks/LogCapture.h"
#include "../ui/dialogs/AccountDialogsSupport.h"
#include "FakeGame.h"
#include "ModalAnswers.h"
#include "TinyGameLaunches.h"
#include "UrlSpy.h"
#include "accounts/AccountData.h"
#include "accounts/AccountList.h"
#include "launch/BaseProfilerFactory.h"
#include "launch/LaunchController.h"
#include "launch/LaunchTask.h"

#include <QCryptographicHash>
#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>

using namespace AccountDialogs;

namespace {

// Keeps the window title and text of a dialog, then answers it with the handler.
ModalAnswers::Handler noting(QString* title, QString* text, ModalAnswers::Handler handler)
{
    // The lambda copies the two pointers, not the strings, so the caller's QStrings must outlive
    // the ModalAnswers that holds this handler.
    return [=](QWidget* widget) {
        *title = widget->windowTitle();
        // A message box gives its text directly; another dialog is expected to have a QLabel named
        // "label". With neither, the text keeps its former value and only the title is written.
        if (auto* box = qobject_cast<QMessageBox*>(widget))
            *text = box->text();
        else if (auto* label = widget->findChild<QLabel*>(QStringLiteral("label")))
            *text = label->text();
        // The answer comes last because it may close the dialog, and the title and text have to be
        // read while it still shows them.
        handler(widget);
    };
}

}  // namespace

// The launch controller's questions as the launcher asks them, with its own dialogs, over real
// launches of the tiny game; the accounts sign in against the loopback services.
class LauncherLaunchEnvironmentTest : public QObject {
    Q_OBJECT

    AppData m_data;
    QTemporaryDir m_gameDir;
    // Borrowed, and null until initTestCase sets it, so accounts() must not be called before that.
    Application* m_app = nullptr;
    // One instance serves all the tests. A setting written to it stays for the next test unless
    // init puts it back.
    std::unique_ptr<MinecraftInstance> m_instance;
    // Made anew in init and dropped in cleanup, so the addresses, timeouts and answers one test
    // changes do not reach the next.
    std::unique_ptr<AuthServicesMock> m_services;
    // Serves what an online launch fetches every time: the game's asset index and its jar.
    TestHttpServer m_assets;

    AccountList* accounts() const { return m_app->accounts(); }

    // The game exits with that code, or holds until it is killed.
    void setGame(const QString& mode)
    {
        // The mode is pasted into JSON text, so "hold" gives {"FAKEGAME_EXIT": "hold"}. It must
        // contain no quote or backslash, which would break the JSON.
        m_instance->settings()->set(QStringLiteral("OverrideEnv"), true);
        m_instance->settings()->set(QStringLiteral("Env"), QStringLiteral("{\"FAKEGAME_EXIT\": \"%1\"}").arg(mode));
    }

    // Returns without waiting for the launch to end, so that a test can act on a running game. The
    // caller owns the controller and has to keep it while the launch runs. A null account leaves
    // the choice to the launch, which takes the default account or asks; a null profiler means a
    // plain launch.
    std::unique_ptr<LaunchController> start(LaunchMode mode,
                                            const MinecraftAccountPtr& account,
                                            const QString& offlineName = {},
                                            BaseProfilerFactory* profiler = nullptr)
    {
        auto controller = std::make_unique<LaunchController>();
        controller->setInstance(m_instance.get());
        controller->setLaunchMode(mode);
        controller->setAccountToUse(account);
        controller->setOfflineName(offlineName);
        controller->setProfiler(profiler);
        controller->start();
        return controller;
    }

    // A launch run to its end.
    std::unique_ptr<LaunchController> launch(LaunchMode mode,
                                             const MinecraftAccountPtr& account,
                                             const QString& offlineName = {},
                                             BaseProfilerFactory* profiler = nullptr)
    {
        auto controller = start(mode, account, offlineName, profiler);
        // Waiting runs the event loop, which the dialogs, the network and the game process need to
        // make progress. After 60 seconds this only warns and hands back the unfinished
        // controller, so that the caller's own checks report the failure with its details.
        if (!QTest::qWaitFor([&] { return controller->isFinished(); }, 60000))
            qWarning("The launch did not end");
        return controller;
    }

    QStringList console() const
    {
        // The lines come from the task the instance holds now, so tests copy them right after the
        // launch they belong to. Without a task the list is empty, which makes this usable for
        // polling before the game has started.
        auto task = m_instance->getLaunchTask();
        return task ? LaunchTests::consoleLines(*task) : QStringList();
    }

    static QString failure(const LaunchController& controller, const QStringList& console)
    {
        // Puts the reason and the whole console into one message, because the reason alone rarely
        // tells which launch step went wrong.
        return controller.failReason() + QLatin1Char('\n') + console.join(QLatin1Char('\n'));
    }

    // A Microsoft account signed in before, as the list holds it and as its default, not yet checked
    // in this session: a normal launch refreshes it first.
    MinecraftAccountPtr uncheckedAccount()
    {
        // Takes the services of the current test, so init must have run. The list keeps this same
        // object, which lets a test watch the account's state change through the returned pointer.
        MinecraftAccountPtr account = signedInAccount(*m_services);
        account->accountData()->accountState = AccountState::Unchecked;
        accounts()->addAccount(account);
        accounts()->setDefaultAccount(account);
        return account;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_app = launcherApplication();
        QVERIFY(m_data.prepare());
        TinyGameLaunches::prepare(m_app);
        const QString jar = FakeGame::buildJar(m_gameDir.path());
        QVERIFY2(!jar.isEmpty(), "javac or jar failed");
        const QString root = m_data.path(QStringLiteral("instances/Game"));
        QVERIFY(FakeGame::writeInstance(root, m_data.path(QStringLiteral("libraries")), jar));
        QVERIFY(m_assets.start());
        // The patch below takes its checksum and size from these same bytes, so the declared
        // values match what the server sends. Here the size is 15, and the empty object list
        // leaves no asset to download.
        const QByteArray index = R"({"objects": {}})";
        m_assets.serve(QStringLiteral("/tiny.json"), TestHttpServer::Reply::ok(index));
        const QString component = QDir(root).filePath(QStringLiteral("patches/net.minecraft.json"));
        QByteArray patch = TestSupport::readFile(component);
        // The component is edited as text: the new entry goes in front of "mainClass", and the key
        // is repeated at the end of the replacement so that it survives. A search text that is not
        // found changes nothing and raises no error, so the searched texts here must stay in step
        // with what writeInstance writes.
        patch.replace("\"mainClass\"",
                      QStringLiteral(R"("assetIndex": {"id": "tiny", "url": "%1", "sha1": "%2", "size": %3, "totalSize": 0},)"
                                     "\n    \"mainClass\"")
                          .arg(m_assets.url(QStringLiteral("/tiny.json")).toString(),
                               QString::fromLatin1(QCryptographicHash::hash(index, QCryptographicHash::Sha1).toHex()))
                          .arg(index.size())
                          .toUtf8());
        // An online launch fetches its libraries again; the game's jar comes from here too.
        m_assets.serve(QStringLiteral("/libraries/com/mojang/minecraft/1.20.1/minecraft-1.20.1-client.jar"),
                       TestHttpServer::Reply::ok(TestSupport::readFile(jar)));
        // The launcher builds the jar's address from this base and the library name:
        // com.mojang:minecraft:1.20.1:client becomes
        // com/mojang/minecraft/1.20.1/minecraft-1.20.1-client.jar, the path served above.
        patch.replace("\"name\": \"com.mojang:minecraft:1.20.1:client\"",
                      QStringLiteral("\"name\": \"com.mojang:minecraft:1.20.1:client\", \"url\": \"%1\"")
                          .arg(m_assets.url(QStringLiteral("/libraries/")).toString())
                          .toUtf8());
        // The game shows every session value it is given.
        patch.replace("--accessToken ${auth_access_token}",
                      "--accessToken ${auth_access_token} --uuid ${auth_uuid} --session ${auth_session}");
        // All edits are made in memory and written once, before the instance object is created
        // over the folder.
        QVERIFY(TestSupport::writeFile(component, patch));
        m_instance = std::make_unique<MinecraftInstance>(
            m_app->settings(), std::make_unique<INISettingsObject>(QDir(root).filePath(QStringLiteral("instance.cfg"))), root);
    }

    void init()
    {
        m_services = std::make_unique<AuthServicesMock>();
        m_services->net.cache = m_app->metacache();
        // Rows move up after a removal, so row 0 is the next account until the list is empty.
        while (accounts()->count() > 0)
            accounts()->removeAccount(accounts()->index(0));
        // A launch stores the name it was given, so a name from an earlier test is cleared here.
        m_app->settings()->set(QStringLiteral("LastOfflinePlayerName"), QString());
        m_instance->settings()->set(QStringLiteral("Profiler"), QString());
        // Exit code 0 is the starting point for every test; one that needs the game to stay open
        // changes it after this.
        setGame(QStringLiteral("0"));
    }
    void cleanup() { m_services.reset(); }
    void cleanupTestCase() { m_instance.reset(); }

    // Without a default the account is chosen in the selection dialog, which can make it the default;
    // an offline account's player is then named in the name dialog, with no word of a connection.
    void accountChoiceAndOfflineName()
    {
        accounts()->addAccount(MinecraftAccount::createOffline(QStringLiteral("Alex")));
        accounts()->addAccount(MinecraftAccount::createOffline(QStringLiteral("Steve")));
        QString title;
        QString text;
        // Handlers are used in the order the dialogs open: the first picks the second row and
        // ticks the default box, the second types the name.
        ModalAnswers answers({ModalAnswers::pick(1, QStringLiteral("Use as default?")),
                              noting(&title, &text, ModalAnswers::fill(QStringLiteral("Herobrine")))});
        auto controller = launch(LaunchMode::Normal, nullptr);
        const QStringList lines = console();
        QVERIFY2(controller->wasSuccessful(), qPrintable(failure(*controller, lines)));
        QCOMPARE(answers.answered(), 2);
        QCOMPARE(accounts()->defaultAccount(), accounts()->at(1));
        QCOMPARE(title, QStringLiteral("Player name"));
        QCOMPARE(text, QStringLiteral("Choose your offline mode player name"));
        // The typed name reaches the game as an argument, and not the name of the chosen account.
        QVERIFY(lines.contains(QStringLiteral("ARG Herobrine")));
        QCOMPARE(m_app->settings()->get(QStringLiteral("LastOfflinePlayerName")).toString(), QStringLiteral("Herobrine"));

        // Cancelled, the choice leaves no account.
        accounts()->setDefaultAccount(nullptr);
        // The default made by the launch above had to be cleared first: with a default account the
        // selection dialog would not open and there would be nothing to cancel.
        ModalAnswers cancel({ModalAnswers::reject()});
        auto cancelled = launch(LaunchMode::Normal, nullptr);
        QCOMPARE(cancelled->failReason(), QStringLiteral("No account selected for launch"));
    }

    // A Microsoft account whose refresh cannot reach the sign-in service plays offline, under a name
    // asked with the reason.
    void refreshFailureFallsBackToOffline_data()
    {
        // True makes the token address answer 503; false sends the request to a port where nothing
        // listens. The launch has to tell these two apart in its title and its reason.
        QTest::addColumn<bool>("serverDown");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("reason");
        QTest::newRow("closed port") << false << "No internet connection"
                                     << "You are not connected to the Internet, launching in offline mode.";
        QTest::newRow("service unavailable")
            << true << "Auth servers offline"
            << "The Minecraft authentication servers are currently unavailable, launching in offline mode.";
    }
    void refreshFailureFallsBackToOffline()
    {
        QFETCH(bool, serverDown);
        QFETCH(QString, title);
        QFETCH(QString, reason);
        // Either failure is set on the services made for this test alone, and before the launch,
        // since the refresh is the launch's first use of them.
        if (serverDown)
            m_services->server.serve("/consumers/oauth2/v2.0/token", AuthServicesMock::json(503, "{}"));
        else
            m_services->net.addresses.msaLoginUrl = AuthServicesMock::closedAddress();
        const MinecraftAccountPtr account = uncheckedAccount();
        QString asked;
        QString text;
        ModalAnswers answers({noting(&asked, &text, ModalAnswers::fill(QStringLiteral("Alex")))});
        auto controller = launch(LaunchMode::Normal, nullptr);
        const QStringList lines = console();
        QVERIFY2(controller->wasSuccessful(), qPrintable(failure(*controller, lines)));
        // The refresh changes the state on the account object itself, so the pointer kept from
        // before the launch shows it.
        QCOMPARE(account->accountState(), AccountState::Offline);
        QCOMPARE(asked, title);
        // The reason comes first, then a blank line and the usual question. In
        // accountChoiceAndOfflineName, where nothing failed, the question stands alone.
        QCOMPARE(text, reason + QStringLiteral("\n\nChoose your offline mode player name"));
        QVERIFY(lines.join(u'\n').contains(QStringLiteral("Launched instance in offline mode")));
        QVERIFY(lines.contains(QStringLiteral("ARG Alex")));
    }

    // The refresh's progress dialog aborts the launch with its "Abort" button.
    void refreshProgressAborts()
    {
        // This server listens but nothing ever reads or answers. The connection opens and the
        // request hangs, which keeps the progress dialog up until it is aborted.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        m_services->net.addresses.msaLoginUrl = QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort());
        // Longer than the 30 seconds allowed at the end of this test, so a pass shows that the
        // button ended the refresh and not the timeout.
        m_services->net.timeoutSeconds = 60;
        uncheckedAccount();
        ModalAnswers answers({ModalAnswers::press(QStringLiteral("Abort"))});
        // The progress dialog is the one to answer here; the other tests that refresh an account
        // let it run its course.
        answers.answerProgressDialogs();
        QElapsedTimer timer;
        timer.start();
        auto controller = launch(LaunchMode::Normal, nullptr);
        QCOMPARE(answers.answered(), 1);
        QVERIFY(controller->isFinished());
        QVERIFY(!controller->wasSuccessful());
        // Either no reason or one about aborting is accepted; "bort" matches both "Abort" and
        // "aborted".
        QVERIFY2(controller->failReason().isEmpty() || controller->failReason().contains(QStringLiteral("bort")),
                 qPrintable(controller->failReason()));
        // No launch task exists, so the abort took effect before the launch of the game itself was
        // put together.
        QVERIFY(!controller->launchTask());
        QVERIFY(timer.elapsed() < 30000);
    }

    // An expired account offers to sign in again: No ends the launch; Yes and a sign-in replace the
    // account in the list and as its default, and the launch goes on online with the new one.
    void reauthentication()
    {
        // The expired account gets an id and name of its own, so that it can be told apart from
        // "Steve", whom the services sign in later.
        MinecraftAccountPtr expired = signedInAccount(*m_services);
        expired->accountData()->accountState = AccountState::Expired;
        expired->accountData()->profile.id = QStringLiteral("00000000000000000000000000000001");
        expired->accountData()->profile.name = QStringLiteral("Old");
        accounts()->addAccount(expired);
        accounts()->setDefaultAccount(expired);

        QString text;
        {
            // The block ends the life of these answers before the next ones are queued for the
            // second launch.
            ModalAnswers declined({ModalAnswers::click(QMessageBox::No, &text)});
            auto controller = launch(LaunchMode::Normal, nullptr);
            QVERIFY(!controller->wasSuccessful());
            QCOMPARE(text,
                     QStringLiteral("'Old' has expired and needs to be reauthenticated. Do you want to reauthenticate this account?"));
            // After No the list still holds the very same object, so the second launch starts from
            // the same expired account.
            QCOMPARE(accounts()->at(0), expired);
        }

        // Catches the web addresses the launcher opens, so the sign-in page's address lands in the
        // spy, where the handler below can answer it.
        UrlSpy spy({QStringLiteral("http"), QStringLiteral("https")});
        // Captures the spy by reference, which holds because the spy is declared before the
        // answers that keep this handler.
        const auto signIn = [&](QWidget* dialog) {
            auto* login = dialog->findChild<QPushButton*>(QStringLiteral("loginButton"));
            // The button counts as ready once it has a tooltip. If that does not happen within 10
            // seconds the handler returns without signing in, and the checks after the launch
            // report it.
            if (!login || !QTest::qWaitFor([login] { return !login->toolTip().isEmpty(); }, 10000))
                return;
            login->click();
            // The click is expected to open the address before it returns. The last address caught
            // is answered as a browser would do after the user has signed in.
            if (!spy.opened.isEmpty())
                m_services->answerInBrowser(spy.opened.last());
        };
        ModalAnswers accepted({ModalAnswers::click(QMessageBox::Yes), signIn});
        auto controller = launch(LaunchMode::Normal, nullptr);
        const QStringList lines = console();
        QVERIFY2(controller->wasSuccessful(), qPrintable(failure(*controller, lines)));
        // Still one account, but a different object: the new sign-in took the place of the old one
        // and was not added beside it.
        QCOMPARE(accounts()->count(), 1);
        QVERIFY(accounts()->at(0) != expired);
        QCOMPARE(accounts()->defaultAccount(), accounts()->at(0));
        QCOMPARE(accounts()->at(0)->profileName(), QStringLiteral("Steve"));
        QVERIFY(lines.join(u'\n').contains(QStringLiteral("Launched instance in online mode")));
        QVERIFY(lines.contains(QStringLiteral("ARG Steve")));
    }

    // A Microsoft account without a game profile sets one up first, and the game plays under it;
    // cancelling the setup ends the launch.
    void profileSetupForAnAccountWithoutProfile()
    {
        // One address plays both parts: a POST creates the profile "Notch", and other requests say
        // that there is none. The handler keeps no state, so the name checked at the end can only
        // come from the answer to the POST.
        m_services->server.serve("/minecraft/profile", [](const TestHttpServer::Received& request) {
            if (request.method == "POST")
                return AuthServicesMock::json(200,
                                              R"({"id": "11111111111111111111111111111111", "name": "Notch", "skins": [], "capes": []})");
            return AuthServicesMock::json(404, R"({"path": "/minecraft/profile", "errorType": "NOT_FOUND", "error": "NOT_FOUND"})");
        });
        // The setup asks whether the name is free before it can be submitted.
        m_services->server.serve("/minecraft/profile/name/Notch/available", AuthServicesMock::json(200, R"({"status": "AVAILABLE"})"));
        uncheckedAccount();
        {
            ModalAnswers cancel({ModalAnswers::reject()});
            auto controller = launch(LaunchMode::Normal, nullptr);
            QCOMPARE(cancel.answered(), 1);
            QVERIFY(!controller->wasSuccessful());
            // Cancelling ends the launch before a launch task exists, so no game was started
            // without a profile.
            QVERIFY(!controller->launchTask());
        }
        // The first launch has already refreshed this account, so it is marked unchecked again to
        // send the second launch the same way.
        accounts()->at(0)->accountData()->accountState = AccountState::Unchecked;
        ModalAnswers setup({ModalAnswers::fill(QStringLiteral("Notch"))});
        auto controller = launch(LaunchMode::Normal, nullptr);
        const QStringList lines = console();
        QVERIFY2(controller->wasSuccessful(), qPrintable(failure(*controller, lines)));
        QCOMPARE(setup.answered(), 1);
        QCOMPARE(accounts()->at(0)->profileName(), QStringLiteral("Notch"));
        QVERIFY2(lines.contains(QStringLiteral("ARG Notch")), qPrintable(lines.join(u'\n')));
    }

    // No secret of a signed-in account shows in the console of its online launch, nor in the launcher's
    // log: the game's own printing of its token shows the placeholder.
    void onlineLaunchShowsNoSecret()
    {
        uncheckedAccount();
        // Capturing starts before the launch, so that messages from the refresh are covered as
        // well as those from the game's start.
        LogCapture log;
        auto controller = launch(LaunchMode::Normal, nullptr);
        const QStringList lines = console();
        QVERIFY2(controller->wasSuccessful(), qPrintable(failure(*controller, lines)));
        QVERIFY(lines.join(u'\n').contains(QStringLiteral("Launched instance in online mode")));
        QVERIFY2(lines.contains(QStringLiteral("ARG <ACCESS TOKEN>")), qPrintable(lines.join(u'\n')));
        // The profile id is among the arguments because initTestCase added --uuid and --session to
        // the component; without them the console would have little to hide.
        QVERIFY(lines.contains(QStringLiteral("ARG <PROFILE ID>")));
        const QString text = lines.join(u'\n');
        QStringList secrets = AuthServicesMock::issuedSecrets();
        secrets << QStringLiteral("stored-refresh-Nq27pD");
        // Taken once after the launch, so the loop checks a fixed list: each secret against the
        // whole console text and against each logged message.
        const QList<LogCapture::Entry> logged = log.entries();
        for (const QString& secret : std::as_const(secrets)) {
            QVERIFY2(!text.contains(secret), qPrintable(secret));
            for (const LogCapture::Entry& entry : logged)
                QVERIFY2(!entry.message.contains(secret), qPrintable(entry.message));
        }
        // The profile id is no secret for the launcher's log, but the console hides it as well.
        QVERIFY(!text.contains(AuthServicesMock::profileId));
    }

    // Killing the running game asks first; No leaves it running.
    void killAsksFirst()
    {
        setGame(QStringLiteral("hold"));
        // Uses start instead of launch, because this game does not end by itself and launch would
        // wait out its 60 seconds.
        auto controller = start(LaunchMode::Offline, MinecraftAccount::createOffline(QStringLiteral("Steve")), QStringLiteral("Steve"));
        // The game's own first output shows that its process runs, so abort meets a live game and
        // not an earlier launch step.
        QVERIFY(QTest::qWaitFor([&] { return console().contains(QStringLiteral("FAKEGAME")); }, 60000));
        QString title;
        QString text;
        ModalAnswers answers({noting(&title, &text, ModalAnswers::click(QMessageBox::No)), ModalAnswers::click(QMessageBox::Yes)});
        // abort gives back the answer: false after No, with the game left running, and true after
        // Yes. The two handlers are used up in that order by the two calls.
        QVERIFY(!controller->abort());
        QCOMPARE(title, QStringLiteral("Kill Minecraft?"));
        QCOMPARE(text, QStringLiteral(
                           "This can cause the instance to get corrupted and should only be used if Minecraft is frozen for some reason"));
        QVERIFY(controller->isRunning());
        QVERIFY(controller->abort());
        // The process ends some time after abort has returned, so the end is waited for through
        // the event loop.
        QVERIFY(QTest::qWaitFor([&] { return controller->isFinished(); }, 30000));
        QCOMPARE(answers.answered(), 2);
        QVERIFY(!controller->wasSuccessful());
    }

    // The generic profiler holds the game until the "Waiting." box is closed; its box can clear the choice.
    void profilerGoAhead()
    {
        // The launch gets its profiler as an argument; this setting is filled only so that the box
        // can be seen to clear it.
        m_instance->settings()->set(QStringLiteral("Profiler"), QStringLiteral("generic"));
        QString title;
        QString text;
        ModalAnswers answers(
            {noting(&title, &text, ModalAnswers::press(QStringLiteral("&Launch"), QStringLiteral("Disable profiler on next launch")))});
        // The launch receives a bare pointer, and the application's own table of profilers keeps
        // the object alive meanwhile.
        auto controller = launch(LaunchMode::Offline, MinecraftAccount::createOffline(QStringLiteral("Steve")), QStringLiteral("Steve"),
                                 m_app->profilers().value(QStringLiteral("generic")).get());
        const QStringList lines = console();
        QVERIFY2(controller->wasSuccessful(), qPrintable(failure(*controller, lines)));
        QCOMPARE(title, QStringLiteral("Waiting."));
        // The number must close the text: from "Started process: 4321" the pattern takes 4321,
        // which the console then has to name as well.
        const QRegularExpression started(QStringLiteral("\n\nStarted process: (\\d+)$"));
        const auto match = started.match(text);
        QVERIFY2(match.hasMatch(), qPrintable(text));
        // The line break after the number keeps 432 from matching a console line with 4321, which
        // is why the lines are joined before the search.
        QVERIFY(lines.join(u'\n').contains(QStringLiteral("Minecraft process ID: %1\n").arg(match.captured(1))));
        QVERIFY(lines.contains(QStringLiteral("FAKEGAME")));
        QVERIFY(m_instance->settings()->get(QStringLiteral("Profiler")).toString().isEmpty());
    }

    // A profiler whose configuration fails its check stops the launch before the game runs.
    void profilerCheckFails()
    {
        // The check fails on the empty path, and its wording appears in the box below.
        m_app->settings()->set(QStringLiteral("JProfilerPath"), QString());
        QString title;
        QString text;
        ModalAnswers answers({noting(&title, &text, ModalAnswers::click(QMessageBox::Ok))});
        auto controller = launch(LaunchMode::Offline, MinecraftAccount::createOffline(QStringLiteral("Steve")), QStringLiteral("Steve"),
                                 m_app->profilers().value(QStringLiteral("jprofiler")).get());
        QCOMPARE(controller->failReason(), QStringLiteral("Profiler startup failed!"));
        // The controller can finish before the box has been answered, and the title and text are
        // filled only by that answer, so it has to be waited for.
        QVERIFY(QTest::qWaitFor([&] { return answers.answered() == 1; }, 10000));
        QCOMPARE(title, QStringLiteral("Error!"));
        QCOMPARE(text, QStringLiteral("Profiler check for JProfiler failed: Empty path"));
        QVERIFY(!console().contains(QStringLiteral("FAKEGAME")));
        // The instance may still be winding down when the controller has finished. Waiting keeps
        // that out of the next steps and away from cleanupTestCase, which destroys the instance.
        QVERIFY(QTest::qWaitFor([&] { return !m_instance->isRunning(); }, 30000));
    }
};

// Written out because the tests need the launcher's own Application, which QTEST_MAIN would not
// create. It is declared before the test object and so outlives it, along with the instance and
// accounts the test uses.
int main(int argc, char** argv)
{
    Application app(argc, argv);
    LauncherLaunchEnvironmentTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "LauncherLaunchEnvironmentTest.moc"
