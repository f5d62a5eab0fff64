#pragma once

#include "utils/MessageLevel.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

#include <expected>
#include <memory>
#include <utility>

class LogModel;
class QFile;

// The launcher's own log: the five rotated files in "logs/", the Qt message handler that gives every
// message (cut, with its length said, beyond 1000 characters) to the newest file, to standard error
// (coloured on a terminal) and to the log model, and the logging rules of a "qtlogging.ini".
class LauncherLog : public QObject {
    Q_OBJECT

public:
    LauncherLog();
    ~LauncherLog() override;

    // Moves the files older versions kept in the data directory into "logs/", shifts the numbered files
    // up, opens the newest and installs the message handler; fails with the file's error, or before
    // anything is moved with the reason no file can be made there.
    std::expected<void, QString> start();
    // Takes the rules of the first "qtlogging.ini" found in the data directory, in the per-user data
    // location (only for a per-user data directory) and in the program's folder.
    void loadRules(const QString& dataPath, const QString& rootPath, bool perUserDataDirectory);
    void closeFile();
    // Removes the message handler: messages go to Qt's own handler again.
    void stop();
    // Null until started.
    LogModel* model() const;

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message);
    void write(QtMsgType type, const QMessageLogContext& context, const QString& message);
    void flushPendingLines();

    // The handler's state, guarded by m_mutex.
    QMutex m_mutex;
    bool m_ansiConsole;
    QList<std::pair<MessageLevel, QString>> m_pendingLines;
    bool m_flushQueued = false;
    std::unique_ptr<QFile> m_file;
    std::unique_ptr<LogModel> m_model;
};
