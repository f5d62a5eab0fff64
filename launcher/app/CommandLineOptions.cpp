/*
 * Reads the command line into options, refuses launch-only options without --launch, and turns
 * accepted options into requests for a copy that already runs. parse() sorts import arguments into
 * usable URLs and missing files, and messagesForRunningCopy() later works from the stored fields.
 * answerWithoutDisplay() runs the same parse() under a short-lived non-graphical application, so
 * help, version and errors come out without a display.
 */
#include "app/CommandLineOptions.h"

#include "buildconfig/BuildConfig.h"
#include "utils/platform/Console.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include <cstdlib>

namespace {

// "https://host/pack.zip", "curseforge://install?..." and the program's own links; a drive letter is no scheme.
bool hasScheme(const QString& text)
{
    // A scheme needs at least two characters: "C:/pack.zip" parses with the scheme "c", length 1,
    // and so counts as a path.
    const QUrl url(text);
    return url.isValid() && url.scheme().size() > 1;
}

}  // namespace

std::expected<CommandLineOptions, QString> CommandLineOptions::parse(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(BuildConfig.launcherDisplayName);
    parser.addOptions({
        {{QStringLiteral("d"), QStringLiteral("dir")},
         tr("Use a custom path as application root (use '.' for current directory)"),
         QStringLiteral("directory")},
        {{QStringLiteral("l"), QStringLiteral("launch")}, tr("Launch the specified instance (by instance ID)"), QStringLiteral("instance")},
        {{QStringLiteral("s"), QStringLiteral("server")},
         tr("Join the specified server on launch (only valid in combination with --launch)"),
         QStringLiteral("address")},
        {{QStringLiteral("w"), QStringLiteral("world")},
         tr("Join the specified world on launch (only valid in combination with --launch)"),
         QStringLiteral("world")},
        {{QStringLiteral("a"), QStringLiteral("profile")},
         tr("Use the account specified by its profile name (only valid in combination with --launch)"),
         QStringLiteral("profile")},
        {{QStringLiteral("o"), QStringLiteral("offline")},
         tr("Launch offline, with given player name (only valid in combination with --launch)"),
         QStringLiteral("offline")},
        {QStringLiteral("alive"), tr("Write a small 'live.check' file after the launcher starts")},
        {QStringLiteral("show-window"), tr("Show the main launcher window (useful in combination with --launch)")},
        {{QStringLiteral("I"), QStringLiteral("import")},
         tr("Import instance or resource from specified local path or URL"),
         QStringLiteral("url")},
        {QStringLiteral("show"), tr("Opens the window for the specified instance (by instance ID)"), QStringLiteral("show")},
    });
    parser.addPositionalArgument(QStringLiteral("URL"), tr("Import the resource(s) at the given URL(s) (same as -I / --import)"),
                                 QStringLiteral("[URL...]"));
    parser.addHelpOption();
    parser.addVersionOption();
    // Ends the process itself for --help, --version and an unknown option, so the code below sees
    // only arguments that parsed.
    parser.process(arguments);

    CommandLineOptions options;
    options.dir = parser.value(QStringLiteral("dir"));
    options.instanceToLaunch = parser.value(QStringLiteral("launch"));
    options.serverToJoin = parser.value(QStringLiteral("server"));
    options.worldToJoin = parser.value(QStringLiteral("world"));
    options.profileToUse = parser.value(QStringLiteral("profile"));
    // Kept apart from the name, so --offline with an empty name still counts as offline.
    options.offline = parser.isSet(QStringLiteral("offline"));
    options.offlineName = parser.value(QStringLiteral("offline"));
    options.liveCheck = parser.isSet(QStringLiteral("alive"));
    options.instanceToShowWindowOf = parser.value(QStringLiteral("show"));
    options.showMainWindow = parser.isSet(QStringLiteral("show-window"));
    // Values of --import come before the bare arguments, whatever their order on the command line.
    const QStringList imports = parser.values(QStringLiteral("import")) + parser.positionalArguments();
    for (const QString& url : imports) {
        // On the command line a text without a scheme is a path, never a web address.
        if (hasScheme(url) || QFileInfo::exists(url))
            options.urlsToImport.append(importUrl(url));
        else
            options.missingImports.append(QFileInfo(url).absoluteFilePath());
    }

    const bool launchOptions =
        !options.serverToJoin.isEmpty() || !options.worldToJoin.isEmpty() || !options.profileToUse.isEmpty() || options.offline;
    if (options.instanceToLaunch.isEmpty() && launchOptions)
        return std::unexpected(QStringLiteral("--server, --profile and --offline can only be used in combination with --launch!\n"));
    const bool somethingElseAsked =
        !options.instanceToLaunch.isEmpty() || !options.instanceToShowWindowOf.isEmpty() || !options.urlsToImport.isEmpty();
    // A missing file is fatal only when nothing else is left to do: a lone "gone.zip" gives the
    // error, but with --launch the options are returned and missingImports carries the path to the
    // caller.
    if (!options.missingImports.isEmpty() && !somethingElseAsked) {
        QString text;
        for (const QString& path : std::as_const(options.missingImports))
            text += missingImportText(path) + QLatin1Char('\n');
        return std::unexpected(text);
    }
    return options;
}

void CommandLineOptions::answerWithoutDisplay(int& argc, char** argv)
{
    // QCoreApplication::arguments() needs an application object. This one is gone when the
    // function returns, which leaves room for a graphical one, as only one may exist at a time.
    const QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    // A window system platform is Qt's option, which only a graphical application takes away.
    for (qsizetype i = 1; i + 1 < arguments.size();) {
        // Removes the option with its value and keeps i in place, as the next argument has moved
        // there: "app -platform offscreen --help" becomes "app --help". Left in, the parser would
        // stop on an unknown option.
        if (arguments.at(i) == QLatin1String("-platform") || arguments.at(i) == QLatin1String("--platform"))
            arguments.remove(i, 2);
        else
            ++i;
    }
    // On success the options are dropped; this parse only serves to report.
    if (const auto options = parse(arguments); !options) {
        console::writeToStandardError(options.error());
        std::exit(1);
    }
}

QString CommandLineOptions::missingImportText(const QString& path)
{
    return QStringLiteral("Cannot import %1: file not found").arg(path);
}

QUrl CommandLineOptions::importUrl(const QString& url)
{
    const QFileInfo file(url);
    // An existing file wins over reading the text as an address. Relative names resolve against
    // the current working directory, so this has to run before that changes.
    if (file.exists())
        return QUrl::fromLocalFile(file.absoluteFilePath());
    return QUrl::fromUserInput(url);
}

QList<ApplicationMessage> CommandLineOptions::messagesForRunningCopy() const
{
    if (instanceToLaunch.isEmpty()) {
        // The running copy is activated first, then gets one message per URL, so two URLs make
        // three messages.
        QList<ApplicationMessage> messages{{QStringLiteral("activate"), {}}};
        for (const QUrl& url : urlsToImport)
            messages.append({QStringLiteral("import"), {{QStringLiteral("url"), url.toString()}}});
        return messages;
    }
    ApplicationMessage launch{QStringLiteral("launch"), {{QStringLiteral("id"), instanceToLaunch}}};
    // A server wins over a world when both were given.
    if (!serverToJoin.isEmpty())
        launch.args.insert(QStringLiteral("server"), serverToJoin);
    else if (!worldToJoin.isEmpty())
        launch.args.insert(QStringLiteral("world"), worldToJoin);
    if (!profileToUse.isEmpty())
        launch.args.insert(QStringLiteral("profile"), profileToUse);
    if (offline) {
        // The flag goes separately because the name may be empty.
        launch.args.insert(QStringLiteral("offline_enabled"), QStringLiteral("true"));
        launch.args.insert(QStringLiteral("offline_name"), offlineName);
    }
    return {launch};
}
