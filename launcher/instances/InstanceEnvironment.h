#pragma once

#include "instances/InstanceTask.h"
#include "utils/QObjectPtr.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class AccountList;
class IconList;
class MinecraftAccount;
class MinecraftInstance;
class QIcon;
class QWidget;
class SettingsObject;
// The modpack imports' record of a file the user must download by hand; only passed through here.
struct BlockedMod;
namespace Meta {
class Index;
}

// What instances and the tasks that make them need of the program they run in: the global settings, the
// icon list, the metadata index, the program's logo and the user's answers to their questions. The
// launcher's application implements it with its dialogs; a test sets its own.
class InstanceEnvironment {
public:
    virtual ~InstanceEnvironment() = default;

    // Each null where the program keeps none.
    virtual SettingsObject* settings() const = 0;
    virtual IconList* icons() const = 0;
    virtual Meta::Index* metadataIndex() = 0;
    virtual QIcon logo() const = 0;

    // The questions of askIfShouldUpdate, askIfShouldDeleteSaves and askForChangingInstanceName, asked
    // modally over the parent.
    virtual UpdateAnswer askIfShouldUpdate(QWidget* parent, const QString& instanceName, const QString& versionText) = 0;
    virtual InstanceTask::SavesDecision askIfShouldDeleteSaves(QWidget* parent) = 0;
    virtual NameChangeAnswer askForChangingInstanceName(QWidget* parent, const QString& oldName, const QString& newName) = 0;
    // Whether an imported instance keeps the settings it would run on the user's computer at its launch,
    // each given as "label: value".
    virtual bool keepsImportedLaunchSettings(QWidget* parent, const QStringList& found) = 0;
    // The modpack imports' questions, each asked modally over the parent with its dialog. Whether to go on
    // although the pack brings these files of its own (paths in the game folder):
    virtual bool acceptsUntrustedMods(QWidget* parent, const QStringList& files) = 0;
    // Which of the optional files (paths in the game folder) to keep enabled; nothing when the user cancels
    // the import:
    virtual std::optional<QStringList> chooseOptionalMods(QWidget* parent, const QStringList& files) = 0;
    // Where the user's copies of the blocked files lie, written into the records (hashes in hashType);
    // false when the user cancels the import:
    virtual bool findBlockedMods(QWidget* parent,
                                 const QString& title,
                                 const QString& text,
                                 QList<BlockedMod>& mods,
                                 const QString& hashType) = 0;
    // A warning that does not wait for the user.
    virtual void showWarning(const QString& title, const QString& text) = 0;

    // What an instance's launch menu starts: a launch of the instance, offline or not, with the account
    // (null: the default one). Nothing happens where no launches run.
    virtual void launch(MinecraftInstance* instance, bool offline, const shared_qobject_ptr<MinecraftAccount>& account);
    // The accounts the launch menu offers; null where the program keeps none.
    virtual AccountList* accounts() const;

    // A profiler the launch menu offers: its key (the value of the instance setting "Profiler"), its name
    // and whether its configuration passes its check.
    struct ProfilerChoice {
        QString id;
        QString name;
        bool usable = false;
    };
    // The program's profilers in ascending order of their keys; none where the program keeps none.
    virtual QList<ProfilerChoice> profilers() const;

    // What a new start of the program needs to open this data folder: "--dir" and the folder when a plain
    // start would open another one (as a shortcut on the desktop starts it), else nothing.
    virtual QStringList dataFolderArguments() const;

    // The environment set by setCurrent, else the running application object when it is one, else null.
    static InstanceEnvironment* current();
    static void setCurrent(InstanceEnvironment* environment);
};
