/*
 * Takes one launch from the request to a started launch task and passes that task's end on as its
 * own. The path is executeTask, login, launchInstance: checks first, then account and sign-in,
 * then the session and the steps. login repeats decideLaunchMode until an account is usable or the
 * user gives up; the outcome is m_actualLaunchMode, while m_wantedLaunchMode keeps the request.
 * After that the launch task's signals drive the controller, and readyForLaunch puts the profiler,
 * if one is set, ahead of the game. The instance and the options must be set before the start.
 */
#include "launch/LaunchController.h"

#include "accounts/AccountData.h"
#include "accounts/AccountList.h"
#include "accounts/AuthEnvironment.h"
#include "accounts/AuthFlow.h"
#include "buildconfig/BuildConfig.h"
#include "instances/MinecraftInstance.h"
#include "java/JavaCommon.h"
#include "launch/BaseProfiler.h"
#include "launch/BaseProfilerFactory.h"
#include "launch/LaunchAssembly.h"
#include "launch/LaunchEnvironment.h"
#include "launch/LaunchTask.h"
#include "launch/PrintServers.h"
#include "launch/TextPrint.h"
#include "net/Environment.h"
#include "settings/SettingsObject.h"
#include "utils/UserQuestions.h"

#include <QDebug>
#include <QNetworkReply>
#include <QUrl>

namespace {

LaunchEnvironment* environment()
{
    return LaunchEnvironment::current();
}

// Null without a launch environment, so a list that is not null also proves that environment() can
// be used.
AccountList* accountList()
{
    LaunchEnvironment* env = environment();
    return env ? env->accounts() : nullptr;
}

// Fills in a question for the simple cases. Callers that need a check box, extra buttons or a box
// that is not modal build the question themselves.
UserQuestions::Answer ask(QWidget* parent,
                          UserQuestions::Icon icon,
                          const QString& title,
                          const QString& text,
                          UserQuestions::Buttons buttons,
                          UserQuestions::Button defaultButton = UserQuestions::NoButton)
{
    UserQuestions::Question question;
    question.parent = parent;
    question.icon = icon;
    question.title = title;
    question.text = text;
    question.buttons = buttons;
    question.defaultButton = defaultButton;
    return UserQuestions::askCurrent(question);
}

// The hosts of the sign-in, session, texture and game account services, for the log.
QStringList serviceHosts()
{
    Net::Environment* net = Net::Environment::current();
    if (!net)
        return {};
    const Net::ServiceAddresses addresses = net->serviceAddresses();
    QStringList hosts;
    for (const QString& address :
         {addresses.msaLoginUrl, addresses.publicProfileUrl, addresses.texturesUrl, addresses.minecraftServicesUrl}) {
        const QString host = QUrl(address).host();
        // An address without a host is left out, and services that share a host are listed once,
        // in the order of their first mention.
        if (!host.isEmpty() && !hosts.contains(host))
            hosts << host;
    }
    return hosts;
}

// Text for the log only, hence not translated: "server localhost:25565", "world Test" or "none".
// The address decides, so a target that has both is shown as a server.
QString describeTarget(const MinecraftTarget::Ptr& target)
{
    if (!target)
        return QStringLiteral("none");
    if (!target->address.isEmpty())
        return QStringLiteral("server %1:%2").arg(target->address).arg(target->port);
    return QStringLiteral("world %1").arg(target->world);
}

}  // namespace

LaunchController::LaunchController() : Task(true) {}

void LaunchController::executeTask()
{
    // The checks run from here down to login(), so a launch that cannot work ends before the user
    // is asked about accounts.
    if (!m_instance) {
        emitFailed(tr("No instance specified!"));
        return;
    }
    // A settings file that became unreadable since it was loaded is never launched with what was read before.
    if (!m_instance->reloadSettings()) {
        UserQuestions::Question box;
        box.parent = m_parentWidget;
        box.title = tr("Error!");
        box.text = tr("Couldn't load the instance profile.");
        box.icon = UserQuestions::Icon::Critical;
        box.modal = false;
        UserQuestions::askCurrent(box);
        emitFailed(box.text);
        return;
    }
    // All values go into one arg() call, which replaces the markers in a single pass; a "%1"
    // inside a player name therefore stays as it is.
    qInfo().noquote() << QStringLiteral("Launching instance %1: mode %2, target %3, account %4, offline name \"%5\", profiler %6")
                             .arg(m_instance->id(),
                                  m_wantedLaunchMode == LaunchMode::Offline ? QStringLiteral("offline") : QStringLiteral("normal"),
                                  describeTarget(m_targetToJoin), m_accountToUse ? m_accountToUse->profileName() : QStringLiteral("none"),
                                  m_offlineName, m_profiler ? m_profiler->name() : QStringLiteral("none"));
    if (!JavaCommon::checkJVMArgs(m_instance->settings()->get(QStringLiteral("JvmArgs")).toString(), m_parentWidget)) {
        emitFailed(tr("Invalid Java arguments specified. Please fix this first."));
        return;
    }
    login();
}

// Picks the account in this order: the one already set, the one the instance names, the default of
// the list, and last the user's choice. It may still end with none, which login() turns into a
// failure.
void LaunchController::decideAccount()
{
    if (m_accountToUse)
        return;
    AccountList* accounts = accountList();
    if (!accounts)
        return;
    const QString instanceAccount = m_instance->settings()->get(QStringLiteral("InstanceAccountId")).toString();
    // Row -1 stands for "no account named" as well as "not found"; both fall back to the default
    // account. An instance account that was removed from the list therefore does not stop the
    // launch.
    const int row = instanceAccount.isEmpty() ? -1 : accounts->findAccountByProfileId(instanceAccount);
    m_accountToUse = row >= 0 ? accounts->at(row) : accounts->defaultAccount();

    if (accounts->count() == 0) {
        // Only what can be added is offered: Microsoft sign-in needs a client id.
        const AuthEnvironment* auth = AuthEnvironment::current();
        const bool microsoft = auth && !auth->getMSAClientID().isEmpty();
        const QString text = microsoft ? tr("To play, add an account (Microsoft or Offline). Open the account manager now?")
                                       : tr("To play, add an offline account. Signing in with Microsoft needs a Microsoft client ID, "
                                            "which goes into Settings, on the Services page.\n\nOpen the account manager now?");
        // The answer opens the account manager but selects nothing by itself.
        const auto answer =
            ask(m_parentWidget, UserQuestions::Icon::Information, tr("No Accounts"), text, UserQuestions::Yes | UserQuestions::No);
        if (answer.button == UserQuestions::Yes)
            environment()->showAccountSettings(m_parentWidget);
    }
    // The count is read again because the account manager may have added accounts just now.
    // Choosing is offered only if there is something to choose from.
    if (!m_accountToUse && accounts->count() > 0) {
        bool useAsGlobalDefault = false;
        m_accountToUse = environment()->chooseAccount(m_parentWidget, tr("Which account would you like to use?"), useAsGlobalDefault);
        // A cancelled choice leaves the account null, and then the default must stay untouched.
        if (m_accountToUse && useAsGlobalDefault)
            accounts->setDefaultAccount(m_accountToUse);
    }
}

// Waits for the account's current sign-in task and returns false only if it was aborted. A failed
// sign-in returns true as well: the caller reads the outcome from the account's state.
bool LaunchController::waitForSignIn(const MinecraftAccountPtr& account)
{
    auto task = account->currentTask();
    if (!task)
        return true;
    bool aborted = false;
    QObject::connect(task.get(), &Task::aborted, this, [&aborted] { aborted = true; });
    // The task may have been started elsewhere or be done already; only one that has done neither
    // is started here.
    if (!task->isRunning() && !task->isFinished())
        task->start();
    // The flag is read right after this call, so showProgress must not return before the task has
    // ended.
    if (task->isRunning())
        environment()->showProgress(m_parentWidget, task.get());
    // The lambda writes to a local variable by reference, so the connection must be cut before
    // this function returns; the task can outlive it.
    disconnect(task.get(), &Task::aborted, this, nullptr);
    return !aborted;
}

// Brings the account into a final state and maps that state to a decision. Again means that the
// account was replaced and must be judged anew; Abort means that the user gave up or no
// replacement was made.
LaunchController::Decision LaunchController::decideLaunchMode()
{
    const MinecraftAccountPtr account = m_accountToUse;
    // No account is not an abort: login() checks for it after the loop and reports a failure with
    // its own message.
    if (!account)
        return Decision::Continue;
    // An offline account has nothing to sign in to, so it skips the refresh and plays offline
    // whatever mode was wanted.
    if (account->accountData()->type == AccountType::Offline) {
        m_actualLaunchMode = LaunchMode::Offline;
        return Decision::Continue;
    }
    const AccountState state = account->accountState();
    bool refresh = false;
    // A normal launch also refreshes accounts that are offline or due for renewal. A launch wanted
    // offline does so only for an errored or unchecked account, so a merely stale sign-in does not
    // hold it up.
    if (m_wantedLaunchMode == LaunchMode::Normal)
        refresh = state == AccountState::Offline || state == AccountState::Unchecked || state == AccountState::Errored ||
                  account->shouldRefresh();
    else
        refresh = state == AccountState::Errored || state == AccountState::Unchecked;
    if (refresh || state == AccountState::Working) {
        // A sign-in that is already under way is waited for, not started a second time.
        if (refresh && state != AccountState::Working)
            account->refresh();
        if (!waitForSignIn(account))
            return Decision::Abort;
    }
    const QString name = account->profileName();
    // The state is read afresh, since the wait above may have changed it; the earlier copy is out
    // of date here.
    switch (account->accountState()) {
        case AccountState::Ready:
            m_actualLaunchMode = m_wantedLaunchMode;
            return Decision::Continue;
        case AccountState::Disabled:
            return reauthenticateAccount(account, tr("The launcher's client identification has changed")) ? Decision::Again
                                                                                                          : Decision::Abort;
        case AccountState::Errored:
            return reauthenticateAccount(account, tr("An error occurred while refreshing '%1'").arg(name)) ? Decision::Again
                                                                                                           : Decision::Abort;
        case AccountState::Expired:
            return reauthenticateAccount(account, tr("'%1' has expired and needs to be reauthenticated").arg(name)) ? Decision::Again
                                                                                                                    : Decision::Abort;
        case AccountState::Gone:
            return reauthenticateAccount(account, tr("'%1' no longer exists on the servers").arg(name)) ? Decision::Again : Decision::Abort;
        // Other states fall back to offline play instead of stopping the launch. For example, an
        // account still in state Offline after its refresh leads to m_actualLaunchMode Offline
        // even though Normal was wanted, and login() then asks for a player name.
        default:
            m_actualLaunchMode = LaunchMode::Offline;
            return Decision::Continue;
    }
}

// Replaces an account by a newly signed-in one and returns true only if that happened. Until the
// new account exists the list is not changed, so a cancelled sign-in leaves the old account in
// place.
bool LaunchController::reauthenticateAccount(const MinecraftAccountPtr& account, const QString& reason)
{
    const auto answer =
        ask(m_parentWidget, UserQuestions::Icon::Warning, tr("Account refresh failed"),
            tr("%1. Do you want to reauthenticate this account?").arg(reason), UserQuestions::Yes | UserQuestions::No, UserQuestions::Yes);
    if (answer.button != UserQuestions::Yes)
        return false;
    AccountList* accounts = accountList();
    if (!accounts || account->accountData()->type != AccountType::MSA)
        return false;
    // Has to be read before the old account is removed, as the list can no longer tell afterwards.
    const bool wasDefault = accounts->defaultAccount() == account;
    MinecraftAccountPtr replacement = environment()->newMicrosoftAccount(m_parentWidget, QString());
    if (!replacement)
        return false;
    // The row is looked up only after the sign-in dialog, so it fits the list as it is now.
    const int row = accounts->findAccountByProfileId(account->accountData()->profileId());
    if (row >= 0)
        accounts->removeAccount(accounts->index(row));
    accounts->addAccount(replacement);
    if (wasDefault)
        accounts->setDefaultAccount(replacement);
    // decideAccount() returns at once while an account is set, so the old one is cleared first.
    // The search then runs over the list that already holds the replacement.
    if (m_accountToUse == account) {
        m_accountToUse = nullptr;
        decideAccount();
    }
    return true;
}

void LaunchController::login()
{
    decideAccount();
    Decision decision;
    // The body is empty because the work is in the condition. Each further round follows a
    // successful replacement of the account.
    while ((decision = decideLaunchMode()) == Decision::Again) {
    }
    if (decision == Decision::Abort) {
        emitAborted();
        return;
    }
    if (!m_accountToUse) {
        emitFailed(tr("No account selected for launch"));
        return;
    }
    m_session = std::make_shared<AuthSession>();
    m_session->launchMode = m_actualLaunchMode;
    m_accountToUse->fillSession(m_session);

    const bool microsoft = m_accountToUse->accountData()->type == AccountType::MSA;
    // Only this combination plays online. All others, such as a Microsoft account whose refresh
    // fell back to offline, go on to the offline name below.
    if (microsoft && m_actualLaunchMode == LaunchMode::Normal) {
        if (m_accountToUse->accountData()->profileId().isEmpty()) {
            if (!environment()->setUpProfile(m_parentWidget, m_accountToUse)) {
                emitAborted();
                return;
            }
            // The game plays under the profile just made, not under the placeholder of an account without one.
            m_accountToUse->fillSession(m_session);
        }
        launchInstance();
        return;
    }
    // A name set in advance is used without asking; the dialog comes up only when it is empty.
    QString name = m_offlineName;
    if (name.isEmpty()) {
        bool ok = false;
        name = askOfflineName(m_session->player_name, &ok);
        if (!ok) {
            emitAborted();
            return;
        }
    }
    m_session->MakeOffline(name);
    launchInstance();
}

// Asks for the player name and explains why the game runs offline, if there is a reason to give.
// ok tells a cancelled dialog from an answer and is set to true only at the very end.
QString LaunchController::askOfflineName(const QString& suggestion, bool* ok)
{
    *ok = false;
    if (m_actualLaunchMode != LaunchMode::Offline)
        return {};
    QString title = tr("Player name");
    QString message;
    // Only a Microsoft account that could not sign in has a reason; an offline account always plays offline.
    if (m_wantedLaunchMode == LaunchMode::Normal && m_accountToUse && m_accountToUse->accountData()->type == AccountType::MSA) {
        const int error = m_accountToUse->accountData()->networkError;
        // These are the errors Qt reports when a server did answer but refused or broke down:
        // status 503 gives ServiceUnavailableError and thus "Auth servers offline". Other values,
        // such as HostNotFoundError, are shown as a missing connection.
        const bool serverDown = error == QNetworkReply::ContentAccessDenied || error == QNetworkReply::InternalServerError ||
                                error == QNetworkReply::OperationNotImplementedError || error == QNetworkReply::ServiceUnavailableError ||
                                error == QNetworkReply::UnknownServerError;
        if (serverDown) {
            title = tr("Auth servers offline");
            message = tr("The Minecraft authentication servers are currently unavailable, launching in offline mode.\n\n");
        } else {
            title = tr("No internet connection");
            message = tr("You are not connected to the Internet, launching in offline mode.\n\n");
        }
    }
    message += tr("Choose your offline mode player name");
    SettingsObject* global = m_instance->globalSettings();
    const QString last = global ? global->get(QStringLiteral("LastOfflinePlayerName")).toString() : QString();
    // The name used last wins over the account's own name, which is suggested only while nothing
    // is stored.
    const auto name = environment()->askOfflineName(m_parentWidget, title, message, last.isEmpty() ? suggestion : last);
    if (!name)
        return {};
    // Stored only after the dialog was confirmed, so a cancelled one keeps the earlier name.
    if (global)
        global->set(QStringLiteral("LastOfflinePlayerName"), *name);
    *ok = true;
    return *name;
}

void LaunchController::launchInstance()
{
    auto task = LaunchAssembly::createLaunchTask(m_instance, m_session, m_targetToJoin);
    // Only a plain pointer is kept here; the instance holds the task after the local one goes out
    // of scope.
    m_launcher = task.get();
    if (!m_launcher) {
        emitFailed(tr("Couldn't instantiate a launcher."));
        return;
    }
    LaunchEnvironment* env = environment();
    // A launch that came from an instance window already has its console at hand, so no further
    // window is opened.
    if (env && !env->isInstanceWindow(m_parentWidget) && m_instance->settings()->get(QStringLiteral("ShowConsole")).toBool())
        env->showInstanceWindow(m_instance, QString());
    // The connections are made before start(), so that signals sent during the start are not
    // missed.
    connect(m_launcher, &LaunchTask::readyForLaunch, this, &LaunchController::readyForLaunch);
    connect(m_launcher, &Task::succeeded, this, &LaunchController::onSucceeded);
    connect(m_launcher, &Task::failed, this, &LaunchController::onFailed);
    // A launch called off before it began ends as aborted; the controller must end with it.
    connect(m_launcher, &Task::aborted, this, [this] { emitAborted(); });
    connect(m_launcher, &LaunchTask::requestProgress, this, &LaunchController::onProgressRequested);

    const bool online = m_actualLaunchMode == LaunchMode::Normal;
    // Each step is put in front of those before it, so the code reads backwards: the version line
    // runs first, then the mode line, then the server list, which is there only online.
    if (online)
        m_launcher->prependStep(makeShared<PrintServers>(m_launcher, serviceHosts()));
    m_launcher->prependStep(makeShared<TextPrint>(m_launcher,
                                                  QStringLiteral("Launched instance in ") +
                                                      (online ? QStringLiteral("online") : QStringLiteral("offline")) +
                                                      QStringLiteral(" mode\n"),
                                                  MessageLevel::Launcher));
    m_launcher->prependStep(
        makeShared<TextPrint>(m_launcher,
                              QStringLiteral("%1 version: %2 (%3)\n")
                                  .arg(BuildConfig.launcherDisplayName, BuildConfig.printableVersionString(), BuildConfig.buildPlatform),
                              MessageLevel::Launcher));
    m_launcher->start();
}

// The launch task pauses at this point until proceed() is called. Without a profiler that happens
// at once; with one it waits for the user's answer.
void LaunchController::readyForLaunch()
{
    if (!m_profiler) {
        m_launcher->proceed();
        return;
    }
    QString error;
    // The settings may have changed since the profiler was picked, so its path is checked before a
    // tool is created.
    if (!m_profiler->check(&error)) {
        m_launcher->abort();
        emitFailed(QStringLiteral("Profiler startup failed!"));
        ask(m_parentWidget, UserQuestions::Icon::Critical, tr("Error!"),
            tr("Profiler check for %1 failed: %2").arg(m_profiler->name(), error), UserQuestions::Ok);
        return;
    }
    // The controller is the parent of the profiler object, which therefore lives until the
    // controller is destroyed.
    BaseProfiler* profiler = m_profiler->createProfiler(m_launcher->instance(), this);
    connect(profiler, &BaseProfiler::readyToLaunch, this, [this](const QString& message) {
        UserQuestions::Question question;
        question.parent = m_parentWidget;
        question.icon = UserQuestions::Icon::Information;
        question.title = tr("Waiting.");
        question.text = tr("The game launch is delayed until you press the button. This is the right time to setup the profiler, as the "
                           "profiler server is running now.\n\n%1")
                            .arg(message);
        question.buttons = UserQuestions::NoButton;
        question.checkBoxText = tr("Disable profiler on next launch");
        question.extraButtons = {tr("&Launch")};
        question.defaultExtraButton = 0;
        // The box clears the instance's setting for later launches; this launch keeps its
        // profiler. The question has one button, so the game goes on whatever the box says.
        if (UserQuestions::askCurrent(question).checkBoxChecked)
            m_instance->settings()->set(QStringLiteral("Profiler"), QString());
        m_launcher->proceed();
    });
    connect(profiler, &BaseProfiler::abortLaunch, this, [this](const QString& message) {
        ask(nullptr, UserQuestions::Icon::Critical, tr("Error"), tr("Couldn't start the profiler: %1").arg(message), UserQuestions::Ok);
        m_launcher->abort();
        emitFailed(QStringLiteral("Profiler startup failed!"));
    });
    // Comes after both connections, because the profiler may answer while it is still being
    // started.
    profiler->beginProfiling(m_launcher);
}

void LaunchController::onSucceeded()
{
    emitSucceeded();
}

// The console is opened before the failure is passed on, so the log is on show when listeners of
// the controller react.
void LaunchController::onFailed(QString reason)
{
    if (m_instance->settings()->get(QStringLiteral("ShowConsoleOnError")).toBool()) {
        if (LaunchEnvironment* env = environment())
            env->showInstanceWindow(m_instance, QStringLiteral("console"));
    }
    emitFailed(reason);
}

void LaunchController::onProgressRequested(Task* task) const
{
    // The launch goes on first and the progress of the task is shown after that; the other way
    // round, a dialog that blocks would wait for a task that was never let go.
    m_launcher->proceed();
    if (LaunchEnvironment* env = environment())
        env->showProgress(m_parentWidget, task);
}

// Before a launch task exists there is nothing to kill, so the answer is true without a question.
// Later the user must confirm, and false means that the game keeps running.
bool LaunchController::abort()
{
    if (!m_launcher)
        return true;
    if (!m_launcher->canAbort())
        return false;
    const auto answer =
        ask(m_parentWidget, UserQuestions::Icon::Question, tr("Kill Minecraft?"),
            tr("This can cause the instance to get corrupted and should only be used if Minecraft is frozen for some reason"),
            UserQuestions::Yes | UserQuestions::No, UserQuestions::Yes);
    if (answer.button == UserQuestions::Yes)
        return m_launcher->abort();
    return false;
}

// Must be set before the start; executeTask() fails the launch on null.
void LaunchController::setInstance(MinecraftInstance* instance)
{
    m_instance = instance;
}

MinecraftInstance* LaunchController::instance() const
{
    return m_instance;
}

// This is a wish: a launch wanted as Normal can still end up offline when the sign-in does not
// succeed.
void LaunchController::setLaunchMode(LaunchMode mode)
{
    m_wantedLaunchMode = mode;
}

// Returns the mode that was asked for, not the one the launch settled on.
LaunchMode LaunchController::launchMode() const
{
    return m_wantedLaunchMode;
}

// Null means no profiler. The controller does not delete the factory, so it must outlive the
// launch.
void LaunchController::setProfiler(BaseProfilerFactory* profiler)
{
    m_profiler = profiler;
}

BaseProfilerFactory* LaunchController::profiler() const
{
    return m_profiler;
}

// Null leaves the choice to the instance's own join settings, which are read when the steps are
// built.
void LaunchController::setTargetToJoin(MinecraftTarget::Ptr target)
{
    m_targetToJoin = std::move(target);
}

MinecraftTarget::Ptr LaunchController::targetToJoin() const
{
    return m_targetToJoin;
}

// An account set here skips the whole search in decideAccount(), including the question about
// missing accounts.
void LaunchController::setAccountToUse(MinecraftAccountPtr account)
{
    m_accountToUse = std::move(account);
}

// Can differ from the account set before the start, since the search or a new sign-in may have put
// another in its place.
MinecraftAccountPtr LaunchController::accountToUse() const
{
    return m_accountToUse;
}

// Matters only for a launch that ends up offline; an online one plays under the profile's name.
void LaunchController::setOfflineName(const QString& name)
{
    m_offlineName = name;
}

QString LaunchController::offlineName() const
{
    return m_offlineName;
}

// Besides being the parent of the dialogs, this widget tells launchInstance() whether the launch
// came from an instance window.
void LaunchController::setParentWidget(QWidget* widget)
{
    m_parentWidget = widget;
}

QWidget* LaunchController::parentWidget() const
{
    return m_parentWidget;
}
