/*
 * Moves an instance's folder to match a new name, and asks before an operation that may break
 * linked instances. The checks run from cheap to intrusive: first the cases with nothing to move,
 * then the obstacles that are reported, then the questions, then the saving of an open instance
 * window, and the move itself last. Giving up at any step returns an empty string and leaves the
 * folder where it is. The answer to the rename question can be stored in the settings, where the
 * next call reads it as the mode.
 */
#include "ui/mainwindow/InstanceDirUpdate.h"

#include "app/Application.h"
#include "app/LauncherPaths.h"
#include "filesystem/Paths.h"
#include "instances/BaseInstance.h"
#include "instances/InstanceList.h"
#include "settings/SettingsObject.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/mainwindow/InstanceWindow.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

namespace {

const QString renamingModeKey = QStringLiteral("InstRenamingMode");

QStringList instanceRoots(SettingsObject* settings)
{
    return LauncherPaths::instanceFolders(settings->get(QStringLiteral("InstanceDir")).toString(),
                                          settings->get(QStringLiteral("AdditionalInstanceDirs")).toString());
}

// False when the user said No; a ticked "Remember my choice" stores the answer as the mode.
bool askToRenameFolder(const QString& oldName, const QString& newName, QWidget* parent, SettingsObject* settings)
{
    auto* remember = new QCheckBox(QObject::tr("&Remember my choice"), parent);
    // The two-argument arg() replaces both places in one pass, so an old name containing "%2" is
    // not filled in with the new name. Plain text keeps markup in the names from being
    // interpreted.
    QMessageBox* box = CustomMessageBox::selectable(
        parent, QObject::tr("Rename instance folder"),
        QObject::tr("Would you also like to rename the instance folder?\n\nOld name: %1\nNew name: %2").arg(oldName, newName),
        QMessageBox::Question, QMessageBox::No | QMessageBox::Yes, QMessageBox::NoButton, remember, Qt::PlainText);
    // The box and its check box are gone once exec returns.
    bool remembered = false;
    // The tick is copied into a local as it changes, because the check box can no longer be asked
    // after exec.
    QObject::connect(remember, &QCheckBox::toggled, [&remembered](bool on) { remembered = on; });
    const int answer = box->exec();
    // A remembered Yes stores "PhysicalDir", which moves later folders without this question; a
    // remembered No stores "MetadataOnly", which ends later calls before any check of the folder.
    if (remembered)
        settings->set(renamingModeKey, answer == QMessageBox::Yes ? QStringLiteral("PhysicalDir") : QStringLiteral("MetadataOnly"));
    return answer != QMessageBox::No;
}

// An open window of the instance keeps its pages' edits in the old folder: they are stored first.
bool instanceWindowSaved(BaseInstance* instance, QWidget* parent)
{
    // The cast gives null when no window is open, and then there is nothing to save.
    auto* window = qobject_cast<InstanceWindow*>(instance->instanceWindow());
    if (!window || window->saveAll())
        return true;
    QMessageBox::warning(parent, QObject::tr("Cannot rename instance folder"),
                         QObject::tr("The instance window could not save its changes.\n\nOnly the instance name will be changed. "
                                     "The folder will keep its current name."));
    return false;
}

}  // namespace

QString askToUpdateInstanceDirName(BaseInstance* instance, const QString& oldName, const QString& newName, QWidget* parent)
{
    if (oldName == newName)
        return QString();
    SettingsObject* settings = launcherApplication()->settings();
    const QString mode = settings->get(renamingModeKey).toString();
    if (mode == QLatin1String("MetadataOnly"))
        return QString();

    const QString oldRoot = instance->instanceRoot();
    // The folder stays under its present parent, so an instance in an additional instance folder
    // is not moved to the main one.
    const QString parentFolder = QFileInfo(oldRoot).dir().absolutePath();
    const QString folderName = FS::DirNameFromString(newName, instanceRoots(settings));
    if (folderName.isEmpty())
        return QString();
    const QString newRoot = FS::PathCombine(parentFolder, folderName);
    // Nothing to move when the folder already has the derived name, or newName exactly as typed:
    // /games/Foo stays for the name "Foo" even if another folder name was derived.
    if (newRoot == oldRoot || FS::PathCombine(parentFolder, newName) == oldRoot)
        return QString();

    if (QFileInfo::exists(newRoot)) {
        // The <br /> makes the message rich text, so the path is escaped to show a "<" or "&" in
        // it literally.
        QMessageBox::warning(
            parent, QObject::tr("Cannot rename instance"),
            QObject::tr("New instance root (%1) already exists. <br />Only the metadata will be renamed.").arg(newRoot.toHtmlEscaped()));
        return QString();
    }
    if (instance->isRunning()) {
        QMessageBox::warning(parent, QObject::tr("Cannot rename instance folder"),
                             QObject::tr("The instance folder cannot be renamed while the instance is running.\n\nOnly the instance "
                                         "name will be changed. The folder will keep its current name."));
        return QString();
    }
    // Asked after the checks above, so the user is not offered a move that they would refuse.
    // Modes other than "AskEverytime" and "MetadataOnly" go on without the question.
    if (mode == QLatin1String("AskEverytime") && !askToRenameFolder(oldName, newName, parent, settings))
        return QString();
    if (!checkLinkedInstances(instance->id(), parent, QObject::tr("Renaming")))
        return QString();
    // Has to come right before the move: the pages still write to the old folder, and after the
    // move their edits would miss the instance.
    if (!instanceWindowSaved(instance, parent))
        return QString();

    if (instance->syncInstanceDirName(newRoot))
        return newRoot;
    QMessageBox::warning(parent, QObject::tr("Cannot rename instance"),
                         QObject::tr("An error occurred when performing the following renaming operation: <br/> - Old instance root: "
                                     "%1<br/> - New instance root: %2<br/>Only the metadata is renamed.")
                             .arg(oldRoot.toHtmlEscaped(), newRoot.toHtmlEscaped()));
    return QString();
}

bool checkLinkedInstances(const QString& id, QWidget* parent, const QString& verb)
{
    const QStringList linked = launcherApplication()->instances()->getLinkedInstancesById(id);
    if (linked.isEmpty())
        return true;
    // The count selects the plural form of the translation. The verb opens the sentence after the
    // list, as in "Renaming it could break the other instance(s)".
    QMessageBox* box = CustomMessageBox::selectable(
        parent, QObject::tr("There are linked instances"),
        QObject::tr("The following instance(s) might reference files in this instance:\n\n%1\n\n%2 it could break the other "
                    "instance(s), \n\nDo you wish to proceed?",
                    nullptr, int(linked.size()))
            .arg(linked.join(QLatin1Char('\n')), verb),
        QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, nullptr, Qt::PlainText);
    // No is the default button, and anything but Yes stops the caller.
    return box->exec() == QMessageBox::Yes;
}
