/*
 * Makes a shortcut in three steps: write the instance's icon file, create the shortcut that points
 * to it, and register the result with the instance. The desktop, applications and file dialog
 * variants only choose the path and then go through createInstanceShortcut(), adding a success
 * message of their own. Failures are shown in a message box where they are found, so a caller
 * further up just passes the false on. A null instance or a cancelled dialog gives false without a
 * message.
 */
#include "instances/ShortcutUtils.h"

#include "buildconfig/BuildConfig.h"
#include "filesystem/Paths.h"
#include "filesystem/Shortcuts.h"
#include "instances/BaseInstance.h"
#include "instances/InstanceEnvironment.h"
#include "services/IconList.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>

namespace ShortcutUtils {

namespace {

QString title()
{
    return QCoreApplication::translate("ShortcutUtils", "Create Shortcut");
}

// The result is always false, so a caller can show the message and leave in one return statement.
bool fail(const Shortcut& shortcut, const QString& message)
{
    QMessageBox::critical(shortcut.parent, title(), message);
    return false;
}

void tell(const Shortcut& shortcut, const QString& message)
{
    QMessageBox::information(shortcut.parent, title(), message);
}

// An empty iconKey selects the instance's own icon. Without an environment or icon list the icon
// is null, which writeIconFile() then reports as a failure.
QIcon iconOf(const Shortcut& shortcut)
{
    const QString key = shortcut.iconKey.isEmpty() ? shortcut.instance->iconKey() : shortcut.iconKey;
    const InstanceEnvironment* environment = InstanceEnvironment::current();
    const IconList* icons = environment ? environment->icons() : nullptr;
    return icons ? icons->getIcon(key) : QIcon();
}

// False, with the message shown, when the icon file could not be written.
bool writeIconFile(const Shortcut& shortcut, const QString& iconPath)
{
    const QIcon icon = iconOf(shortcut);
    const InstanceEnvironment* environment = InstanceEnvironment::current();
    const QIcon logo = environment ? environment->logo() : QIcon();
    QFile file(iconPath);
    if (!file.open(QIODevice::WriteOnly))
        return fail(shortcut,
                    QCoreApplication::translate("ShortcutUtils", "Failed to create icon for shortcut: %1").arg(file.errorString()));
    // An icon may hand out a pixmap smaller than requested, for example 32x32 when it holds
    // nothing larger, so the image is scaled to exactly 64x64 afterwards.
    const QImage image = icon.pixmap(QSize(64, 64)).toImage().scaled(64, 64, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const bool written = !image.isNull() && image.save(&file, "ICO");
    file.close();
    if (!logo.isNull())
        QApplication::setWindowIcon(logo);
    // A null image or a failed save leaves an empty or partial file behind, which is removed
    // before the error is shown.
    if (!written) {
        file.remove();
        return fail(shortcut, QCoreApplication::translate("ShortcutUtils", "Failed to create icon for shortcut."));
    }
    return true;
}

// Only the file name is cleaned; the shortcut itself and its record with the instance carry
// shortcut.name unchanged.
QString cleanedName(const Shortcut& shortcut)
{
    return FS::RemoveInvalidFilenameChars(shortcut.name, QLatin1Char('-'));
}

}  // namespace

bool createInstanceShortcut(const Shortcut& shortcut, const QString& filePath)
{
    if (!shortcut.instance)
        return false;
    // The icon is written first because its path goes into the shortcut.
    const QString iconPath = FS::PathCombine(shortcut.instance->instanceRoot(), QStringLiteral("icon.ico"));
    if (!writeIconFile(shortcut, iconPath))
        return false;

    // The data folder goes last: what finds the instance's own shortcuts reads the first arguments.
    const InstanceEnvironment* environment = InstanceEnvironment::current();
    const QStringList args = QStringList{QStringLiteral("--launch"), shortcut.instance->uuid()} + shortcut.extraArgs +
                             (environment ? environment->dataFolderArguments() : QStringList());
    // Returns the path of the file made, or an empty string on failure, in which case the icon
    // just written is removed again.
    const QString created = FS::createShortcut(filePath, QCoreApplication::applicationFilePath(), args, shortcut.name, iconPath);
    if (created.isEmpty()) {
        QFile::remove(iconPath);
        return fail(shortcut, QCoreApplication::translate("ShortcutUtils", "Failed to create %1 shortcut!").arg(shortcut.targetString));
    }
    // The returned path is recorded rather than filePath, which lacks the shortcut's ending.
    shortcut.instance->registerShortcut({shortcut.name, created, shortcut.target});
    return true;
}

bool createInstanceShortcutOnDesktop(const Shortcut& shortcut)
{
    if (!shortcut.instance)
        return false;
    const QString desktop = FS::getDesktopDir();
    if (desktop.isEmpty())
        return fail(shortcut, QCoreApplication::translate("ShortcutUtils", "Couldn't find desktop?!"));
    // No message here: createInstanceShortcut() has already shown the reason.
    if (!createInstanceShortcut(shortcut, FS::PathCombine(desktop, cleanedName(shortcut))))
        return false;
    tell(shortcut,
         QCoreApplication::translate("ShortcutUtils", "Created a shortcut to this %1 on your desktop!").arg(shortcut.targetString));
    return true;
}

bool createInstanceShortcutInApplications(const Shortcut& shortcut)
{
    if (!shortcut.instance)
        return false;
    const QString applications = FS::getApplicationsDir();
    if (applications.isEmpty())
        return fail(shortcut, QCoreApplication::translate("ShortcutUtils", "Couldn't find applications folder?!"));
    const QString folder = FS::PathCombine(applications, BuildConfig.launcherDisplayName + QStringLiteral(" Instances"));
    // mkpath() also succeeds when the folder exists, so later shortcuts share it.
    if (!QDir().mkpath(folder))
        return fail(shortcut, QCoreApplication::translate("ShortcutUtils", "Failed to create instances folder in applications folder!"));
    if (!createInstanceShortcut(shortcut, FS::PathCombine(folder, cleanedName(shortcut))))
        return false;
    tell(shortcut, QCoreApplication::translate("ShortcutUtils", "Created a shortcut to this %1 in your applications folder!")
                       .arg(shortcut.targetString));
    return true;
}

bool createInstanceShortcutInOther(const Shortcut& shortcut)
{
    if (!shortcut.instance)
        return false;
    const QString suffix = FS::shortcutSuffix();
    const QString proposed = FS::PathCombine(FS::getDesktopDir(), cleanedName(shortcut) + suffix);
    // With the suffix ".desktop" the filter reads "Desktop Entries (*.desktop)".
    const QString filter =
        QCoreApplication::translate("ShortcutUtils", "Desktop Entries") + QStringLiteral(" (*") + suffix + QLatin1Char(')');
    QString path = QFileDialog::getSaveFileName(shortcut.parent, title(), proposed, filter);
    if (path.isEmpty())
        return false;
    // createInstanceShortcut() expects a path without the ending, so "/home/Pack.desktop" becomes
    // "/home/Pack"; a name typed without it is used as it is.
    if (path.endsWith(suffix))
        path.chop(suffix.size());
    if (!createInstanceShortcut(shortcut, path))
        return false;
    tell(shortcut, QCoreApplication::translate("ShortcutUtils", "Created a shortcut to this %1!").arg(shortcut.targetString));
    return true;
}

}  // namespace ShortcutUtils
