#pragma once

#include "instances/ShortcutData.h"
#include "utils/QObjectPtr.h"
#include "versionfiles/RuntimeContext.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QProcessEnvironment>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <memory>

class LaunchController;
class LaunchTask;
class QMenu;
class QWidget;
class Setting;
class SettingsObject;
class Task;

// One instance folder: its settings over "instance.cfg" layered over the global ones, its identity (id,
// UUID, name, icon, notes), play time, running state, managed-pack settings, linked instances and
// shortcuts. Subclasses give the kind of instance; the launch operations come with the launch pipeline.
class BaseInstance : public QObject {
    Q_OBJECT

public:
    enum class Status : quint8 { Present = 0, Gone = 1 };
    Q_ENUM(Status)

    // Takes the instance's own settings object, made by the caller over "instance.cfg" in rootDir, and
    // registers the settings a listed instance needs; the others every instance has come with the first
    // read of them. globalSettings is not owned and may be null.
    BaseInstance(SettingsObject* globalSettings, std::unique_ptr<SettingsObject> settings, const QString& rootDir);
    ~BaseInstance() override;

    // The folder's name. Views and sorts ask for it and the name thousands of times: references spare
    // touching the text.
    const QString& id() const;
    QString instanceRoot() const;
    QString instanceType() const;

    const QString& name() const;
    void setName(const QString& name);
    QString iconKey() const;
    void setIconKey(const QString& key);
    QString notes() const;
    void setNotes(const QString& notes);
    // The launcher's display name, ": " and the instance's name.
    QString windowTitle() const;

    // The UUID lookups and shortcuts use: 32 lowercase hexadecimal digits.
    QString uuid() const;
    // A new random UUID, stored in "uuid".
    void regenerateUuid();
    // Moves the instance folder to newRoot (true without touching the disk when it is the root already).
    // The instance keeps its root; the list finds the new folder on its next reload.
    bool syncInstanceDirName(const QString& newRoot) const;

    // Registers the settings every instance has and the kind's own on first use.
    virtual SettingsObject* settings();
    // Reads the settings file again; false when it cannot be read (a launch stops then).
    bool reloadSettings();

    // "JvmArgs" split into arguments.
    virtual QStringList extraArguments();
    QString getPreLaunchCommand();
    QString getPostExitCommand();
    QString getWrapperCommand();
    QString getPreLoadCommand();

    // Milliseconds since the epoch; 0 for never.
    qint64 lastLaunch() const;
    void setLastLaunch(qint64 msecsSinceEpoch = QDateTime::currentMSecsSinceEpoch());
    // Seconds; while the game runs, the current run is counted live.
    qint64 lastTimePlayed() const;
    qint64 totalTimePlayed() const;
    bool countTimePlayed() const;
    void resetTimePlayed();
    // Records the play time of a run when "RecordGameTime" is in effect; the running flag is not touched.
    void setMinecraftRunning(bool running);

    bool isRunning() const;
    void setRunning(bool running);
    virtual bool canLaunch() const;
    // Whether the last launch failed; and whether it failed before the game ran (no Java, missing files).
    bool hasCrashed() const;
    bool failedBeforeGame() const { return m_failedBeforeGame; }
    void setCrashed(bool crashed, bool beforeGame = false);
    bool hasVersionBroken() const;
    void setVersionBroken(bool broken);

    // The controller of the launch in progress, owned by the instance; null when none runs.
    LaunchController* launchController() const { return m_launchController; }
    // Replaces the controller; the previous one is deleted on the event loop, since it may be the
    // sender of the signal being handled. The launch pipeline stands above the instances, so only the
    // caller knows the controller's class: the template hands its object over as a QObject.
    template <typename Controller>
    void setLaunchController(std::unique_ptr<Controller> controller)
    {
        LaunchController* typed = controller.get();
        replaceLaunchController(typed, std::unique_ptr<QObject>(controller.release()));
    }
    void setLaunchController(std::nullptr_t) { replaceLaunchController(nullptr, nullptr); }

    // The latest launch task the launch pipeline assembled for this instance; it replaces the one before.
    shared_qobject_ptr<LaunchTask> getLaunchTask() const { return m_launchTask; }
    void setLaunchTask(shared_qobject_ptr<LaunchTask> task);
    // The instance's open window, kept by the application; null when none is open.
    QWidget* instanceWindow() const;
    void setInstanceWindow(QWidget* window);

    Status currentStatus() const;
    // The folder has gone; the status never returns to present.
    void invalidate();

    bool isManagedPack() const;
    QString getManagedPackType() const;
    QString getManagedPackID() const;
    QString getManagedPackName() const;
    QString getManagedPackVersionID() const;
    QString getManagedPackVersionName() const;
    void setManagedPack(const QString& type, const QString& id, const QString& name, const QString& versionId, const QString& versionName);
    // After the game version changed: when Java follows the game automatically (globally and for this
    // instance), the instance's own Java choice is dropped so a fitting one is picked again.
    void dropJavaOverrideForAutomaticSwitch();

    // Ids of instances whose files this one links to.
    QStringList getLinkedInstances() const;
    void setLinkedInstances(const QStringList& ids);
    void addLinkedInstanceId(const QString& id);
    bool removeLinkedInstanceId(const QString& id);
    bool isLinkedToInstanceId(const QString& id) const;

    // The recorded shortcuts whose files still exist.
    QList<ShortcutData> shortcuts() const;
    void setShortcuts(const QList<ShortcutData>& shortcuts);
    // Appends the record and writes the list, which also drops records whose files are gone.
    void registerShortcut(const ShortcutData& shortcut);

    // The platform the instance launches on.
    RuntimeContext runtimeContext() const;
    bool isLegacy() const;

    virtual void saveNow() = 0;
    virtual QString gameRoot() const;
    // The folders that hold the instance's log and crash files; none for an instance that cannot run.
    virtual QStringList getLogFileSearchPaths() { return {}; }
    virtual QString modsRoot() const = 0;
    virtual QSet<QString> traits() const = 0;
    virtual void loadSpecificSettings() = 0;
    virtual QString instanceConfigFolder() const = 0;
    virtual void updateRuntimeContext();
    // The tasks that bring the instance's game files up to date, to be run one after another; none here.
    virtual QList<shared_qobject_ptr<Task>> createUpdateTask();
    virtual bool canEdit() const = 0;
    virtual bool canExport() const = 0;
    // The one line the main window's status bar shows for the instance.
    virtual QString getStatusbarDescription() = 0;
    // Adds the instance's launch entries to the menu, which owns them.
    virtual void populateLaunchMenu(QMenu* menu) = 0;
    // The environment of programs started for the instance (its commands), and that of the game; the
    // program's cleaned environment here.
    virtual QProcessEnvironment createEnvironment();
    virtual QProcessEnvironment createLaunchEnvironment();

Q_SIGNALS:
    void propertiesChanged();
    void runningStatusChanged(bool running);
    void launchTaskChanged(shared_qobject_ptr<LaunchTask> task);
    void profilerChanged();
    void statusChanged(BaseInstance::Status from, BaseInstance::Status to);

public Q_SLOTS:
    void iconUpdated(const QString& key);

protected:
    SettingsObject* globalSettings() const;
    // The instance's settings object, without registering the kind's own settings.
    SettingsObject* ownSettings() const;
    // The instance's settings object with the settings every instance has, registered on first use.
    SettingsObject* commonSettings() const;
    // Layers the instance's setting over the global one of the same key; nothing without that global
    // setting. A pass-through without a gate always reads and writes the global value.
    void registerOverride(const QString& key, const std::shared_ptr<Setting>& gate) const;
    void registerPassthrough(const QString& key, const std::shared_ptr<Setting>& gate) const;
    void changeStatus(Status status);
    qint64 secondsSinceStart() const;

    RuntimeContext m_runtimeContext;
    bool m_specificSettingsLoaded = false;

private:
    void registerListedSettings();
    void registerCommonSettings() const;
    void followKeptValues();
    void refreshKeptValues();
    void replaceLaunchController(LaunchController* controller, std::unique_ptr<QObject> owner);
    void migrateLegacyIconKey();

    QString m_rootDir;
    QString m_id;
    std::unique_ptr<SettingsObject> m_settings;
    mutable bool m_commonSettingsRegistered = false;
    // Views sort and filter by these for every row, and the play-time total sums them: kept here, refreshed when their settings change.
    QString m_name;
    qint64 m_lastLaunch = 0;
    qint64 m_totalTimePlayed = 0;
    bool m_countTimePlayed = true;
    bool m_isRunning = false;
    QDateTime m_timeStarted;
    QString m_uuid;
    Status m_status = Status::Present;
    bool m_crashed = false;
    bool m_failedBeforeGame = false;
    bool m_versionBroken = false;
    SettingsObject* m_globalSettings;
    shared_qobject_ptr<LaunchTask> m_launchTask;
    LaunchController* m_launchController = nullptr;
    std::unique_ptr<QObject> m_launchControllerObject;
    QWidget* m_instanceWindow = nullptr;
};
