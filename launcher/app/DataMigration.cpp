/*
 * Looks for the data folders of two older installations and, if the user agrees, copies a chosen
 * set of files into the current data directory. Each candidate goes through offer(), whose result
 * decides whether the next one is tried. A marker file in the current data directory remembers
 * that a candidate is settled, so its existence alone silences later starts. The copying is done
 * by DataMigrationTask, run under a progress dialog.
 */
#include "app/DataMigration.h"

#include "app/DataMigrationTask.h"
#include "buildconfig/BuildConfig.h"
#include "filesystem/Paths.h"
#include "ui/dialogs/ProgressDialog.h"
#include "utils/Filters.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QStandardPaths>

namespace {

// The marker's existence is what offer() tests, so an empty file is enough. A failure to write it
// is just logged, and the same question then comes up again at the next start.
void setDoNotMigrate(const QString& markerPath)
{
    QFile marker(markerPath);
    if (!marker.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qWarning() << "setDoNotMigrate failed; Failed to open file" << marker.fileName() << "for writing:" << marker.errorString();
        return;
    }
    marker.close();
}

// True when path is folder or lies inside it; a copy from folder into such a path would write into folder.
bool isInside(const QString& path, const QString& folder)
{
    // Canonical paths resolve symbolic links and "..", so two spellings of one folder compare
    // equal. They are empty for a path that does not exist, which is answered with false.
    const QString canonicalPath = QFileInfo(path).canonicalFilePath();
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    if (canonicalPath.isEmpty() || canonicalFolder.isEmpty())
        return false;
    // The added slash keeps siblings apart: "/data/Hulvar2" starts with "/data/Hulvar" but not
    // with "/data/Hulvar/".
    return canonicalPath == canonicalFolder || canonicalPath.startsWith(canonicalFolder + QLatin1Char('/'));
}

}  // namespace

void DataMigration::offerFromOlderInstallations(const QString& dataPath)
{
    // Both old folders are looked for two levels above this application's own data location. The
    // second is offered when the first returned false.
    const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (!offer(dataPath, FS::PathCombine(appData, QStringLiteral("../../Hulvar")), QStringLiteral("Hulvar"), QStringLiteral("hulvar.cfg")))
        offer(dataPath, FS::PathCombine(appData, QStringLiteral("../../tarvoss")), QStringLiteral("Tarvoss"),
              QStringLiteral("tarvoss.cfg"));
}

bool DataMigration::offer(const QString& currentData, const QString& oldData, const QString& name, const QString& configFile)
{
    const QString doNotMigrate = FS::PathCombine(currentData, name + QStringLiteral("_nomigrate.txt"));
    // Either configuration file name marks the folder as an old installation: the older program's
    // own or the one this program uses.
    const bool oldDataFound = QFileInfo::exists(FS::PathCombine(oldData, configFile)) ||
                              QFileInfo::exists(FS::PathCombine(oldData, BuildConfig.launcherConfigFile));
    // A data directory inside the old folder would be copied into itself, changing the old folder.
    if (!oldDataFound || QFileInfo::exists(doNotMigrate) || isInside(currentData, oldData)) {
        qDebug() << "<> No migration needed from" << name;
        return false;
    }

    // Existing data is recognised by the current configuration file alone. It changes the meaning
    // of the question below from "migrate?" to "remind me again?".
    const bool currentExists = QFileInfo::exists(FS::PathCombine(currentData, BuildConfig.launcherConfigFile));
    const QString oldLog = FS::PathCombine(oldData, name + QStringLiteral("-0.log"));
    QString question;
    if (currentExists) {
        question = tr("Old data from %1 was found, but you already have existing data for %2. Sadly you will need to migrate yourself. Do "
                      "you want to be reminded of the pending data migration next time you start %2?")
                       .arg(name, BuildConfig.launcherDisplayName);
    } else if (QFileInfo::exists(oldLog)) {
        question = tr("It looks like you used %1 on %2 before. Do you want to migrate your data to the new location of %3?")
                       .arg(name, QLocale().toString(QFileInfo(oldLog).lastModified().date(), QLocale::LongFormat),
                            BuildConfig.launcherDisplayName);
    } else {
        question = tr("It looks like you used %1 before. Do you want to migrate your data to the new location of %2?")
                       .arg(name, BuildConfig.launcherDisplayName);
    }

    const auto answer =
        QMessageBox::question(nullptr, BuildConfig.launcherDisplayName, question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    // Declining writes the marker for this name. Without existing data the result is false, so the
    // next older installation is still offered; with existing data it is true and the search ends.
    if (answer != QMessageBox::Yes) {
        qDebug() << "<> Migration declined for" << name;
        setDoNotMigrate(doNotMigrate);
        return currentExists;
    }
    // Yes meant "remind me" here, so no marker is written and nothing is copied over the existing
    // data.
    if (currentExists) {
        qWarning() << "<> Migration was skipped, due to existing data";
        return true;
    }

    // The task uses this matcher as a whitelist, so what it does not name stays behind. The
    // trailing slash ties a prefix to a folder: "mods/a.jar" matches, "modsettings.txt" does not.
    const auto matcher = Filters::any({Filters::equals(configFile), Filters::equals(BuildConfig.launcherConfigFile),
                                       Filters::startsWith(QStringLiteral("logs/")), Filters::equals(QStringLiteral("accounts.json")),
                                       Filters::startsWith(QStringLiteral("accounts/")), Filters::startsWith(QStringLiteral("assets/")),
                                       Filters::startsWith(QStringLiteral("icons/")), Filters::startsWith(QStringLiteral("instances/")),
                                       Filters::startsWith(QStringLiteral("libraries/")), Filters::startsWith(QStringLiteral("mods/")),
                                       Filters::startsWith(QStringLiteral("themes/"))});
    DataMigrationTask task(oldData, currentData, matcher);
    ProgressDialog progress(nullptr);
    progress.execWithTask(&task);
    // The marker is written on success alone, so a failed copy does not settle the matter for
    // later starts. Both outcomes return true, which keeps the second installation from being
    // offered in the same run.
    if (task.wasSuccessful()) {
        qDebug() << "<> Migration succeeded";
        setDoNotMigrate(doNotMigrate);
    } else {
        QMessageBox::critical(nullptr, BuildConfig.launcherDisplayName, tr("Migration failed! Reason: %1").arg(task.failReason()));
    }
    return true;
}
