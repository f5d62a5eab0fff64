#pragma once

#include "components/Component.h"
#include "components/ComponentUpdateTask.h"
#include "components/ModLoaderType.h"
#include "net/Mode.h"
#include "utils/QObjectPtr.h"
#include "versionfiles/LaunchProfile.h"
#include "versionfiles/RuntimeContext.h"

#include <QAbstractListModel>
#include <QJsonObject>
#include <QSet>
#include <QString>

#include <expected>
#include <functional>
#include <memory>

class GameInstance;
class SettingsObject;
namespace Meta {
class Index;
}
struct PackProfileData;

// The ordered components of one instance, kept in its "tvs-pack.json" and shown as a two-column list
// model (name, version) with a check box per row. Changes are written 5 s after the last one, and only
// once the list was read from its file or declared new. The order is the order in which the components'
// version files are merged into the launch profile, which is built on demand and cached.
class PackProfile : public QAbstractListModel {
    Q_OBJECT

public:
    enum class MoveDirection { Up = 0, Down = 1 };

    // An empty list that is not loaded; nothing is read here. The instance tells the list when its running
    // state changes (disableInteraction).
    explicit PackProfile(GameInstance* instance);
    ~PackProfile() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Replaces the list by the file's; on failure the list stays as it was.
    std::expected<void, QString> load();
    // Writes a pending change, reads the file again and resolves in that network mode. A resolution that
    // ends within the call (offline, or nothing to load) gives its failure as the error.
    std::expected<void, QString> reload(Net::Mode mode);
    void resolve(Net::Mode mode);
    shared_qobject_ptr<ComponentUpdateTask> getCurrentTask() const;

    void scheduleSave();
    // Writes a pending change at once.
    void saveNow();
    bool saveIsScheduled() const;
    // Whether the list was read or built; until then it has no components.
    bool isLoaded() const;
    // Declares a new list loaded, with a pending save, without reading any file.
    void buildingFromScratch();

    QString componentsFilePath() const;
    QString patchesPattern() const;
    // The local file of the uid; empty for a uid that is not a valid component uid.
    QString patchFilePathForUid(const QString& uid) const;

    // The metadata index the components resolve against; null where the program keeps none.
    Meta::Index* metadataIndex() const;

    LaunchProfile::Ptr getProfile();
    void invalidateLaunchProfile();
    RuntimeContext runtimeContext() const;

    shared_qobject_ptr<Component> getComponent(const QString& uid) const;
    shared_qobject_ptr<Component> getComponent(qsizetype index) const;
    // The version the component reports; empty without such a component.
    QString getComponentVersion(const QString& uid) const;
    void appendComponent(const shared_qobject_ptr<Component>& component);
    void insertComponent(qsizetype index, const shared_qobject_ptr<Component>& component);
    // Removes the component and its local files; false when it is not removable or a file stays.
    bool remove(qsizetype index);
    bool remove(const QString& uid);
    // Swaps with the neighbour; the first row moved up swaps with the last.
    void move(qsizetype index, MoveDirection direction);
    // Sets the requested version, adding the component when absent; an important change is resolved.
    bool setComponentVersion(const QString& uid, const QString& version, bool important = false);
    // Moves the game to the newest version of its list; true when its version changed.
    bool updateLatestMinecraft(bool releaseOnly);

    // Local components. An install copies the user's file into the instance, writes the component's local
    // file into "patches" and appends the component; a failure stops there, keeping what came before it.
    // A file that is replaced stays whole until its successor is complete.
    // False for a uid that cannot name a file or is in the list already.
    bool installEmpty(const QString& uid, const QString& name);
    // Turns the metadata version of the row's component into its local file.
    bool customize(qsizetype index);
    // Drops the row's local file so that it follows the metadata again.
    bool revertToBase(qsizetype index);
    void installJarMods(const QStringList& paths);
    void installAgents(const QStringList& paths);
    // Replaces the game jar.
    void installCustomJar(const QString& path);
    // Imports component files; true when every one was imported.
    bool installComponents(const QStringList& paths);

    // The loaders of the enabled components.
    QSet<ModLoaderType> getModLoaders() const;
    // The loaders whose mods the instance can run.
    QSet<ModLoaderType> getSupportedModLoaders() const;
    // The loaders mod downloads are for: the instance's own choice when it overrides them.
    QSet<ModLoaderType> getSupportedModLoadersOrOverride() const;

Q_SIGNALS:
    void minecraftChanged();

public Q_SLOTS:
    bool save_internal();
    void updateSucceeded();
    void updateFailed(const QString& error);
    void componentDataChanged();
    void disableInteraction(bool disabled);

private:
    friend class ComponentUpdateTask;

    // The instance's name and "|", which every line about this list begins with.
    QString logPrefix() const;
    // The components of the file's root object; nothing of the list changes.
    std::expected<QList<shared_qobject_ptr<Component>>, QString> readComponents(const QJsonObject& root);
    static QJsonObject componentToJson(const Component& component);
    QString patchesFolder() const;
    // Writes the file as its uid's local component file, replacing that only once the new one is complete.
    bool writeLocalComponentFile(const VersionFile::Ptr& file);
    // Copies each file under a fresh id into the folder and appends the component that describe makes for
    // it (from the id and the file's base name).
    void installJarFiles(const QStringList& paths,
                         const QString& folder,
                         const std::function<VersionFile::Ptr(const QString& id, const QString& baseName)>& describe);
    bool removeComponentFiles(const Component& component);
    // What customize and revertToBase share: whether the component allows the change, the change and the
    // list's update; refused and failed end the log lines of a refusal and of a failure.
    bool changeComponent(qsizetype index,
                         bool (Component::*allowed)() const,
                         bool (Component::*change)(),
                         const char* refused,
                         const char* failed);
    void moveRows(qsizetype from, qsizetype to);
    void connectComponent(Component* component);
    bool followsLatestGame() const;
    void connectAutoUpdateSetting(SettingsObject* settings);

    std::unique_ptr<PackProfileData> d;
};
