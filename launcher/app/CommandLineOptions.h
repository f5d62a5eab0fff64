#pragma once

#include "app/ApplicationMessage.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <expected>

// What the program is asked to do on its command line: the data directory, an instance to launch (with
// the server or world to join, the account and the offline name) or to show, and what to import.
struct CommandLineOptions {
    // The texts belong with the application's.
    Q_DECLARE_TR_FUNCTIONS(Application)

public:
    QString dir;
    QString instanceToLaunch;
    QString serverToJoin;
    QString worldToJoin;
    QString profileToUse;
    bool offline = false;
    QString offlineName;
    bool liveCheck = false;
    QList<QUrl> urlsToImport;
    // Import arguments without a URL scheme that name no file, as absolute paths.
    QStringList missingImports;
    QString instanceToShowWindowOf;
    bool showMainWindow = false;

    // For a program that cannot show windows: answers help, version and wrong options as parse does,
    // ending the process with the parser's exit code or, after writing the error, with 1. Returns when the
    // command line asks for more, which needs a display. No application object may exist.
    static void answerWithoutDisplay(int& argc, char** argv);
    // Reads the program's arguments; help, version and malformed options end the process. Import paths
    // are made absolute against the current working directory. Fails with the message for standard error
    // when launch options come without --launch, and when an import names no file and nothing else was
    // asked.
    static std::expected<CommandLineOptions, QString> parse(const QStringList& arguments);
    // An existing file or folder becomes the URL of its absolute path, any other text a URL read from user input.
    static QUrl importUrl(const QString& url);
    // What a missing import is reported with.
    static QString missingImportText(const QString& path);

    // The messages that hand this request to the copy that runs already: a launch, or "activate" followed
    // by one "import" per URL.
    QList<ApplicationMessage> messagesForRunningCopy() const;
};
