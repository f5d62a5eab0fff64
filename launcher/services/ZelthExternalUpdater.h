#pragma once

#include "services/ExternalUpdater.h"

#include <QDateTime>

#include <functional>
#include <memory>

class UpdaterPrompts;

// Drives the separate updater program beside the launcher: runs it in a check-only mode and waits for its
// answer, offers a newer version, starts the installation detached and quits; checks automatically on a
// timer. Its preferences are "zelthlauncher_update.cfg" in the data folder.
class ZelthExternalUpdater : public ExternalUpdater {
    Q_OBJECT

public:
    struct Setup {
        // The updater program's file name in the program's folder.
        QString programName;
        // The running version, as the offer shows it.
        QString currentVersion;
        int startLimitMs = 5000;
        int finishLimitMs = 60000;
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
        std::function<void(int exitCode)> quit;
    };

    // prompts outlives the driver. An "update_interval" of 0 checks once, at once.
    ZelthExternalUpdater(UpdaterPrompts* prompts, const QString& appDir, const QString& dataDir, Setup setup);
    ~ZelthExternalUpdater() override;

    void checkForUpdates() override;
    bool getAutomaticallyChecksForUpdates() override;
    double getUpdateCheckInterval() override;
    bool getBetaAllowed() override;
    void setAutomaticallyChecksForUpdates(bool check) override;
    void setUpdateCheckInterval(double seconds) override;
    void setBetaAllowed(bool allowed) override;

    // One complete check; one started by the user says so when there is nothing new and offers even a
    // skipped version.
    void checkForUpdates(bool triggeredByUser) const;
    void offerUpdate(const QString& versionName, const QString& versionTag, const QString& releaseNotes, bool ignoreSkip) const;
    // Starts the installation of the version and ends the launcher.
    void performUpdate(const QString& versionTag) const;
    void resetAutoCheckTimer() const;
    // The wait of the automatic-check timer, -1 while it is stopped.
    int autoCheckWaitMs() const;

public Q_SLOTS:
    void autoCheckTimerFired() const;

private:
    struct Private;

    void connectTimer();
    void disconnectTimer();
    void finishCheck() const;

    std::unique_ptr<Private> priv;
};
