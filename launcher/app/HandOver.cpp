#include "app/HandOver.h"

#include "app/Application.h"
#include "app/ApplicationMessage.h"
#include "app/CommandLineOptions.h"
#include "app/LaunchRequest.h"
#include "app/LocalPeer.h"
#include "buildconfig/BuildConfig.h"
#include "app/platform/SingleInstance.h"
#include "utils/platform/Console.h"

#include <QDebug>

namespace {

// How long a later copy waits for the running copy's answer to each message.
constexpr int handOverTimeout = 2000;
// A message is acted on only with this much time left before its sender stops waiting, so that the
// answer reaches the sender in time.
constexpr qint64 lateAnswerMargin = 100;

// A browser sign-in answers through the program's own scheme while a copy may still be starting.
bool isSignInAnswer(const ApplicationMessage& message)
{
    const QString url = message.args.value(QStringLiteral("url"));
    return message.command == QLatin1String("import") && !url.isEmpty() &&
           Application::normalizeImportUrl(url).scheme() == BuildConfig.launcherBinaryName;
}

void launchFromMessage(Application& application, const QHash<QString, QString>& args)
{
    const QString id = args.value(QStringLiteral("id"));
    const QString server = args.value(QStringLiteral("server"));
    const QString world = args.value(QStringLiteral("world"));
    const QString profile = args.value(QStringLiteral("profile"));
    if (id.isEmpty()) {
        qWarning() << "Launch command called without an instance ID...";
        return;
    }
    const auto request = LaunchRequest::resolve(*application.instances(), *application.accounts(), id, profile);
    if (!request) {
        qWarning().noquote() << request.error();
        return;
    }
    const bool offline = args.value(QStringLiteral("offline_enabled")) == QLatin1String("true");
    application.launch(request->instance, offline ? LaunchMode::Offline : LaunchMode::Normal, LaunchRequest::targetToJoin(server, world),
                       request->account, args.value(QStringLiteral("offline_name")));
}

}  // namespace

namespace HandOver {

bool send(LocalPeer& peer, const CommandLineOptions& options)
{
    for (const QString& path : std::as_const(options.missingImports))
        console::writeToStandardError(CommandLineOptions::missingImportText(path) + QLatin1Char('\n'));
    QList<ApplicationMessage> messages = options.messagesForRunningCopy();
    // Every message counts: the user is told when any part of the request may not have arrived, or
    // why the running copy refused it.
    bool allTaken = true;
    QStringList told;
    for (ApplicationMessage& message : messages) {
        // The running copy acts on a message only while this copy still waits for its answer.
        message.deadline = singleinstance::sharedClockMilliseconds() + handOverTimeout;
        const auto sent = peer.sendMessage(message.serialize(), handOverTimeout);
        if (sent)
            continue;
        allTaken = false;
        const QString reason =
            sent.error().isEmpty() ? QStringLiteral("Unable to redirect command to already running instance") : sent.error();
        // A copy still starting refuses every message of the request for the same reason.
        if (told.contains(reason))
            continue;
        told.append(reason);
        console::writeToStandardError(reason + QLatin1Char('\n'));
    }
    return allTaken;
}

QString refusalOf(const Application& application, const QByteArray& message)
{
    ApplicationMessage received;
    if (const auto parsed = received.parse(message); !parsed)
        return QStringLiteral("The running copy cannot read the request: %1").arg(parsed.error());
    // Its sender has reported failure by now, and a user who tries again would get it twice.
    if (received.deadline != 0 && singleinstance::sharedClockMilliseconds() + lateAnswerMargin > received.deadline)
        return QStringLiteral("The running copy answered the %1 request too late").arg(received.command);
    // Until start-up ends (in the setup wizard, say) nothing is carried out: the sender is told so rather
    // than left to believe that its request was taken.
    if (application.status() != Application::Initialized && !isSignInAnswer(received))
        return QStringLiteral("%1 is still starting up (its setup wizard may be open) and takes no requests yet")
            .arg(BuildConfig.launcherDisplayName);
    if (received.command != QLatin1String("launch"))
        return QString();
    const QString id = received.args.value(QStringLiteral("id"));
    if (id.isEmpty())
        return QStringLiteral("Launch command called without an instance ID");
    const auto request =
        LaunchRequest::resolve(*application.instances(), *application.accounts(), id, received.args.value(QStringLiteral("profile")));
    return request ? QString() : request.error();
}

void carryOut(Application& application, const QByteArray& message)
{
    ApplicationMessage received;
    if (const auto parsed = received.parse(message); !parsed) {
        qWarning() << "Received invalid message:" << parsed.error();
        return;
    }
    const QString& command = received.command;
    const QString url = received.args.value(QStringLiteral("url"));
    if (application.status() != Application::Initialized && !isSignInAnswer(received)) {
        qDebug() << "Received message" << message << "while still initializing. It will be ignored.";
        return;
    }
    qDebug() << "Received command" << command;

    if (command == QLatin1String("activate")) {
        application.showMainWindow(false);
    } else if (command == QLatin1String("import")) {
        if (url.isEmpty()) {
            qWarning() << "Received" << command << "message without a zip path/URL.";
            return;
        }
        application.importUrls({Application::normalizeImportUrl(url)});
    } else if (command == QLatin1String("launch")) {
        launchFromMessage(application, received.args);
    } else {
        qWarning() << "Received invalid message" << message;
    }
}

}  // namespace HandOver
