/*
 * Looks for three marker files in the data directory and turns each one found into a message box.
 * handle() returns at once when there is none; otherwise it reads the updater's log and takes
 * lock, failure and success in that order. The first two go through ignoreMarker(), which waits
 * for the answer and can end the sequence, leaving the remaining markers on disk. readLockFile()
 * supplies the details for the lock's text from its key=value lines.
 */
#include "app/UpdateMarkers.h"

#include "buildconfig/BuildConfig.h"
#include "filesystem/FileIO.h"
#include "filesystem/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

#include <memory>

namespace {

// The message boxes about the updater's marker files: the updater's log as details, and wide enough to read.
QMessageBox* markerBox(QMessageBox::Icon icon, const QString& title, const QString& text, const QString& updateLog)
{
    // The box has no parent, so the caller must see to its deletion: ignoreMarker() holds it in a
    // unique_ptr, handle() sets WA_DeleteOnClose.
    auto* box = new QMessageBox(icon, title, text);
    box->setMinimumWidth(460);
    box->setDetailedText(updateLog);
    return box;
}

// A lock or failure marker: Ignore deletes it and start-up goes on; anything else stops start-up.
bool ignoreMarker(const QString& marker, const QString& title, const QString& text, const QString& updateLog)
{
    std::unique_ptr<QMessageBox> box(markerBox(QMessageBox::Warning, title, text, updateLog));
    box->setStandardButtons(QMessageBox::Abort | QMessageBox::Ignore);
    box->setDefaultButton(QMessageBox::Abort);
    // Escape counts as Abort, the button with the reject role. The marker then stays, and the next
    // call asks again.
    if (box->exec() != QMessageBox::Ignore)
        return false;
    QFile::remove(marker);
    return true;
}

}  // namespace

UpdateMarkers::UpdateMarkers(const QString& dataPath) : m_dataPath(dataPath) {}

bool UpdateMarkers::handle() const
{
    const QString updateLogPath =
        QFileInfo(FS::PathCombine(m_dataPath, QStringLiteral("logs/zelth_launcher_update.log"))).absoluteFilePath();
    const QString lockMarker = FS::PathCombine(m_dataPath, QStringLiteral(".zelth_launcher_update.lock"));
    const QString failMarker = FS::PathCombine(m_dataPath, QStringLiteral(".zelth_launcher_update.fail"));
    const QString successMarker = FS::PathCombine(m_dataPath, QStringLiteral(".zelth_launcher_update.success"));
    if (!QFileInfo::exists(lockMarker) && !QFileInfo::exists(failMarker) && !QFileInfo::exists(successMarker))
        return true;
    // Every box shows the updater's log; it is read once for all of them.
    const QString updateLog = QString::fromUtf8(FS::read(updateLogPath).value_or(QByteArray()));

    if (QFileInfo::exists(lockMarker)) {
        // A lock file that cannot be read still brings up the box, only with these fields blank.
        const LockInfo info = readLockFile(lockMarker);
        // One arg() call fills all the places in a single pass, so a "%1" inside a path is not
        // replaced in turn. The numbers decide, not the positions: %8, the program's name, stands
        // before %7, the log path.
        const QString text =
            tr("This installation has a update lock file present at: %1\n\nTimestamp: %2\nUpdating from version %3 to %4\nTarget install "
               "path: %5\nData Path: %6\nThis likely means that a update attempt failed. Please ensure your installation is in working "
               "order before proceeding.\nCheck the %8 updater log at: \n%7\nfor details on the last update attempt.\n\nTo "
               "delete this lock and proceed select \"Ignore\" below.")
                .arg(QFileInfo(lockMarker).absoluteFilePath(), info.timestamp.toString(Qt::ISODate), info.from, info.to, info.target,
                     info.dataPath, updateLogPath, BuildConfig.launcherDisplayName);
        if (!ignoreMarker(lockMarker, tr("Update In Progress"), text, updateLog))
            return false;
    }
    // Also reached after an ignored lock, so one call can show several boxes, one after another.
    if (QFileInfo::exists(failMarker)) {
        const QString text = tr("An update attempt failed\n\nPlease ensure your installation is in working order before proceeding.\nCheck "
                                "the %2 updater log at: \n%1\nfor details on the last update attempt.")
                                 .arg(updateLogPath, BuildConfig.launcherDisplayName);
        if (!ignoreMarker(failMarker, tr("Update Failed"), text, updateLog))
            return false;
    }
    if (QFileInfo::exists(successMarker)) {
        const QString text = tr("Update succeeded\n\nYou are now running %1 .\nCheck the %3 updater log at: \n%2\nfor details.")
                                 .arg(BuildConfig.printableVersionString(), updateLogPath, BuildConfig.launcherDisplayName);
        QMessageBox* box = markerBox(QMessageBox::Information, tr("Update Succeeded"), text, updateLog);
        box->setStandardButtons(QMessageBox::Ok);
        box->setDefaultButton(QMessageBox::Ok);
        box->setAttribute(Qt::WA_DeleteOnClose);
        // Unlike exec(), open() returns at once: start-up goes on with the box showing, and the
        // marker is deleted without waiting for the user to close it.
        box->open();
        QFile::remove(successMarker);
    }
    return true;
}

// Does not report failure: an unreadable file gives an invalid timestamp and empty strings, as
// does each key that is absent. Unknown keys are skipped, and a repeated key overwrites the
// earlier value.
UpdateMarkers::LockInfo UpdateMarkers::readLockFile(const QString& path)
{
    LockInfo info;
    const auto content = FS::read(path);
    if (!content)
        return info;
    const QStringList lines = QString::fromUtf8(*content).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        // Only the first "=" separates: "target=C:/a=b" has it at index 6, which gives the key
        // "target" and the value "C:/a=b".
        const qsizetype separator = line.indexOf(QLatin1Char('='));
        if (separator < 0)
            continue;
        const QString key = line.left(separator).toLower();
        const QString value = line.mid(separator + 1);
        if (key == QLatin1String("timestamp"))
            info.timestamp = QDateTime::fromString(value, Qt::ISODate);
        else if (key == QLatin1String("from"))
            info.from = value;
        else if (key == QLatin1String("to"))
            info.to = value;
        else if (key == QLatin1String("target"))
            info.target = value;
        else if (key == QLatin1String("data_path"))
            info.dataPath = value;
    }
    return info;
}
