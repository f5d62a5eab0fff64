#pragma once

#include "tasks/SequentialTask.h"
#include "tasks/Task.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class BaseInstance;
class InstanceList;
class MinecraftInstance;
class QWidget;
class SettingsObject;

// What the question whether to update an earlier import of the same pack was answered.
enum class UpdateAnswer : quint8 { Update = 0, CreateNew = 1, Cancel = 2 };

// The base of every task that makes a new instance, or updates one from a modpack. It builds the
// instance in its staging folder only; the instance list's staging task commits the folder.
class InstanceTask : public Task {
    Q_OBJECT

public:
    // What askIfShouldDeleteSaves answered; NotAsked until it was asked.
    enum class SavesDecision : quint8 { NotAsked = 0, Remove = 1, Keep = 2 };

    explicit InstanceTask(bool showDebug = true);
    ~InstanceTask() override;

    // Set by the staging task before the task starts; not owned.
    SettingsObject* globalSettings() const { return m_globalSettings; }
    // The list the staging task commits into, where an update finds the instance it updates; null when
    // the task is run without one.
    InstanceList* instanceList() const { return m_instanceList; }
    void setInstanceList(InstanceList* list) { m_instanceList = list; }
    void setGlobalSettings(SettingsObject* settings) { m_globalSettings = settings; }
    QString stagingPath() const { return m_stagingPath; }
    void setStagingPath(const QString& path) { m_stagingPath = path; }

    QString iconKey() const { return m_iconKey; }
    void setIconKey(const QString& key) { m_iconKey = key; }
    // Empty for no group.
    QString group() const { return m_group; }
    void setGroup(const QString& group) { m_group = group; }
    // One of the configured instance roots; empty for the main root.
    QString targetRoot() const { return m_targetRoot; }
    void setTargetRoot(const QString& root) { m_targetRoot = root; }
    bool shouldConfirmUpdate() const { return m_confirmUpdate; }
    void setConfirmUpdate(bool confirm) { m_confirmUpdate = confirm; }
    bool shouldUseTemplate() const { return m_useTemplate; }
    void setUseTemplate(bool useTemplate) { m_useTemplate = useTemplate; }

    // The task updates the instance of that id in place; an empty id keeps the one set before.
    void setOverride(bool override, const QString& instanceId = QString());
    bool shouldOverride() const { return m_overrideExisting; }
    QString originalInstanceID() const { return m_instanceToOverride; }

    void setOriginalName(const QString& name, const QString& version);
    QString originalName() const { return m_packName; }
    QString version() const { return m_packVersion; }
    // The name the user entered; empty when none was.
    void setName(const QString& name) { m_chosenName = name; }
    QString chosenName() const { return m_chosenName; }
    // The display name: the chosen name, else the pack's name with its version.
    QString name() const;
    // The chosen name, else the pack's name without its version; the instance folder is named after it.
    QString modifiedName() const;

    // Absolute paths an update removes when it finishes.
    QStringList filesToRemove() const { return m_filesToRemove; }
    // Schedules path (relative to dir) for removal, with its disabled or enabled twin when checkDisabled.
    // Paths below "saves/" need the user's consent, asked once per task. The paths come from packs and
    // earlier imports: one that does not lie strictly inside dir is refused with a warning.
    void scheduleToDelete(QWidget* parent, const QDir& dir, const QString& path, bool checkDisabled = false);
    SavesDecision savesDecision() const { return m_savesDecision; }

public Q_SLOTS:
    bool abort() override;

protected:
    // The instance an earlier import of the same pack made: the one of the id to override when one is
    // set, else the first whose managed pack has the pack's name, else the managed pack whose id is that
    // name (an ordinary instance that happens to share the name is none). Null when there is none (also
    // when the id names no instance any more).
    BaseInstance* findEarlierImport() const;
    // Asks whether to update the earlier import found, naming it and its pack version (not when the task
    // does not confirm updates). True to go on with the update; otherwise createNew has run, or the task has been
    // aborted.
    bool goesOnToUpdate(QWidget* parent, const BaseInstance* found, const std::function<void()>& createNew);
    // From now on the task updates the found instance: the commit goes over it.
    void updateInPlace(BaseInstance* found);
    // The instance an update works on; null for a new instance.
    BaseInstance* updatedInstance() const { return m_updatedInstance; }
    // The staging folder's settings replace the instance's own when it is committed over it: they start
    // as a copy, so that what the user set (play time, notes, Java and memory settings) outlives an update.
    void seedSettingsFrom(const BaseInstance* instance) const;
    // The new instance in the staging folder, on the staged settings (seeded from the updated instance's
    // during an update), its component list begun from scratch with the game at gameVersion.
    std::unique_ptr<MinecraftInstance> createStagedInstance(const QString& gameVersion) const;
    // In an update, the last step before the game files: removes the scheduled files. False when one
    // could not go; the task has then failed.
    bool removeOldFiles();
    // Shows a job's progress as this task's, with "n out of m complete" as the details.
    void relayCountedProgressOf(Task* job);
    // The files a pack brought in the "mods" folder of its overrides, relative to the game folder, sorted.
    static QStringList bundledMods(const QString& gameRoot);
    // The last step of a creation: downloads the instance's game files when the settings ask for it,
    // then succeeds. A failed or skipped download is shown to the user and never fails the creation.
    void downloadFiles(MinecraftInstance* instance);
    // Removes the scheduled files: regular files and links only, never a folder tree; paths that are gone
    // already are skipped. False when a removal failed; every other one has been tried.
    bool removeScheduledFiles();
    // Runs onLoaded once the metadata's version list of uid is loaded: at once when it is, else after its
    // load, which is kept in load while it runs and whose failure or abort ends the task. Fails the task
    // when the metadata has no such list.
    void whenVersionListLoaded(const QString& uid, Task::Ptr& load, const std::function<void()>& onLoaded);

private:
    void downloadFinished(MinecraftInstance* instance);

    SettingsObject* m_globalSettings = nullptr;
    InstanceList* m_instanceList = nullptr;
    QString m_iconKey;
    QString m_group;
    QString m_targetRoot;
    QString m_stagingPath;
    bool m_overrideExisting = false;
    bool m_confirmUpdate = true;
    bool m_useTemplate = false;
    QString m_instanceToOverride;
    QString m_packName;
    QString m_packVersion;
    QString m_chosenName;
    QStringList m_filesToRemove;
    SavesDecision m_savesDecision = SavesDecision::NotAsked;
    BaseInstance* m_updatedInstance = nullptr;
    shared_qobject_ptr<SequentialTask> m_downloadTask;
};

// The modpack tasks' questions, asked modally over the parent through the instance environment; without
// one nobody is asked and the cautious answer is given.
// Whether to update the existing instance of that name, made from the same pack; versionText is put
// after "modpack". "SkipModpackUpdatePrompt" answers CreateNew without asking.
UpdateAnswer askIfShouldUpdate(QWidget* parent, const QString& instanceName, const QString& versionText);
InstanceTask::SavesDecision askIfShouldDeleteSaves(QWidget* parent);
enum class NameChangeAnswer : quint8 { Change = 0, Keep = 1 };
NameChangeAnswer askForChangingInstanceName(QWidget* parent, const QString& oldName, const QString& newName);
