#pragma once

#include <QObject>

// An updater that lives outside the program: it checks for new versions and replaces the program.
class ExternalUpdater : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // A check started by the user.
    virtual void checkForUpdates() = 0;
    virtual bool getAutomaticallyChecksForUpdates() = 0;
    // Seconds.
    virtual double getUpdateCheckInterval() = 0;
    virtual bool getBetaAllowed() = 0;
    virtual void setAutomaticallyChecksForUpdates(bool check) = 0;
    virtual void setUpdateCheckInterval(double seconds) = 0;
    virtual void setBetaAllowed(bool allowed) = 0;

Q_SIGNALS:
    void canCheckForUpdatesChanged(bool canCheck);
};
