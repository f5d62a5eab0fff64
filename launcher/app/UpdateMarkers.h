#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QString>

// The updater program's marker files in the data directory: the lock of an update that did not end, the
// marker of a failed one and that of a successful one, each shown to the user with the updater's log.
class UpdateMarkers {
    // The texts belong with the application's.
    Q_DECLARE_TR_FUNCTIONS(Application)

public:
    // What the lock marker says about the update it belongs to.
    struct LockInfo {
        QDateTime timestamp;
        QString from;
        QString to;
        QString target;
        QString dataPath;
    };

    explicit UpdateMarkers(const QString& dataPath);

    // A lock or failure marker asks the user: Ignore deletes it, anything else stops; a success marker is
    // reported and deleted. False when the user chose to stop.
    bool handle() const;

    static LockInfo readLockFile(const QString& path);

private:
    QString m_dataPath;
};
