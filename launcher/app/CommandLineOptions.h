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
    QString instanceToShowWindowOf;
    bool showMainWindow = false;

    // Reads the program's arguments; help, version and malformed options end the process. Import paths
    // are made absolute against the current working directory. Fails with the message for standard error
    // when launch options come without --launch.
    static std::expected<CommandLineOptions, QString> parse(const QStringList& arguments);
    // An existing file or folder becomes the URL of its absolute path, any other text a URL read from user input.
    static QUrl importUrl(const QString& url);

    // The messages that hand this request to the copy that runs already: a launch, or "activate" followed
    // by one "import" per URL.
    QList<ApplicationMessage> messagesForRunningCopy() const;
};
