#pragma once

#include "accounts/AuthSession.h"
#include "components/GameInstance.h"
#include "instances/BaseInstance.h"
#include "instances/MinecraftTarget.h"
#include "versionfiles/JavaVersion.h"

#include <QDir>
#include <QMap>
#include <QProcessEnvironment>

#include <expected>
#include <memory>

class LaunchProfile;
class Mod;
class ModFolderModel;
class PackProfile;
class ResourceFolderModel;
class ResourcePackFolderModel;
class ShaderPackFolderModel;
class TexturePackFolderModel;
class WorldList;
class DataPackFolderModel;
class QMenu;

// The game instance: the game folder and the folders inside it, the instance-level game and Java
// settings over the global ones, the component list, its content lists, and what a launch of it needs:
// the Java command line, the game arguments, the environment and the launch script.
class MinecraftInstance : public BaseInstance, public GameInstance {
    Q_OBJECT

public:
    MinecraftInstance(SettingsObject* globalSettings, std::unique_ptr<SettingsObject> settings, const QString& rootDir);
    ~MinecraftInstance() override;

    // What the component list and its tasks ask of the instance.
    QString name() const override { return BaseInstance::name(); }
    QString instanceRoot() const override { return BaseInstance::instanceRoot(); }
    RuntimeContext runtimeContext() const override { return BaseInstance::runtimeContext(); }
    SettingsObject* settings() override { return BaseInstance::settings(); }
    SettingsObject* globalSettings() const override { return BaseInstance::globalSettings(); }
    bool isRunning() const override { return BaseInstance::isRunning(); }
    void dropJavaOverrideForAutomaticSwitch() override { BaseInstance::dropJavaOverrideForAutomaticSwitch(); }
    Meta::Index* metadataIndex() const override;

    // "minecraft" in the instance folder, or ".minecraft" when only that one exists.
    QString gameRoot() const override;
    QString modsRoot() const override;
    QString coreModsDir() const;
    QString nilModsDir() const;
    QString resourcePacksDir() const;
    QString texturePacksDir() const;
    QString shaderPacksDir() const;
    // "GlobalDataPacksPath" against the game folder; "datapacks" when the setting is empty.
    QString dataPacksDir();
    QString worldDir() const;
    QString resourcesDir() const;
    QString instanceConfigFolder() const override;
    QString libDir() const override;
    QString binRoot() const;
    QString jarModsDir() const override;
    QDir jarmodsPath() const;
    QString getNativePath() const;
    QString getLocalLibraryPath() const override;
    // The library store of the data directory, shared by every instance.
    QDir librariesPath() const;

    // Never null.
    PackProfile* getPackProfile() const override;
    // The launch profile's traits; {"version-incomplete"} without a profile.
    QSet<QString> traits() const override;
    bool shouldApplyOnlineFixes();
    // The kind of Java-side launcher: "legacy" or "standard".
    QString getLauncher() const;

    void loadSpecificSettings() override;
    void updateRuntimeContext() override;
    // FoldersTask, LibrariesTask, LegacyFMLLibrariesTask and AssetUpdateTask, in this order, each new.
    QList<shared_qobject_ptr<Task>> createUpdateTask() override;
    void saveNow() override;
    bool canEdit() const override;
    bool canExport() const override;

    // The content lists, each made on first use and kept. dataPackList is null while
    // "GlobalDataPacksEnabled" is off.
    ModFolderModel* loaderModList();
    ModFolderModel* coreModList();
    ModFolderModel* nilModList();
    ResourcePackFolderModel* resourcePackList();
    TexturePackFolderModel* texturePackList();
    ShaderPackFolderModel* shaderPackList();
    DataPackFolderModel* dataPackList();
    WorldList* worldList();
    // Loader mods, core mods, nil mods, resource, texture, shader and data packs; the last may be null.
    QList<ResourceFolderModel*> resourceLists();
    // The launch profile's jar mods as records, in profile order.
    std::vector<std::unique_ptr<Mod>> getJarMods() const;

    QStringList javaArguments();
    QStringList extraArguments() override;
    virtual QStringList getClassPath();
    virtual QStringList getNativeJars();
    virtual QString getMainClass() const;
    virtual JavaVersion getJavaVersion();
    // Either may be null; without a session no session value is filled in.
    virtual QStringList processMinecraftArgs(const AuthSessionPtr& session, const MinecraftTarget::Ptr& target) const;
    QMap<QString, QString> makeProfileVarMapping(const std::shared_ptr<LaunchProfile>& profile) const;
    // The variables exported to the game and to the instance's commands.
    QMap<QString, QString> getVariables();
    // Leaves out the user's variables whose names no process can receive (rejectedEnvironmentNames).
    QProcessEnvironment createEnvironment() override;
    QProcessEnvironment createLaunchEnvironment() override;
    // The names in "Env" that are empty or hold "=" or a NUL character, in key order.
    QStringList rejectedEnvironmentNames();

    // The script the Java-side launcher reads; an error when a value would break its lines, or without a
    // launch profile.
    std::expected<QString, QString> createLaunchScript(const AuthSessionPtr& session, const MinecraftTarget::Ptr& target);
    // The session values hidden in console lines, with their placeholders.
    QMap<QString, QString> createCensorFilterFromSession(const AuthSessionPtr& session) const;

    // The lines that open a launch log; no session value is written.
    QStringList verboseDescription(const AuthSessionPtr& session, const MinecraftTarget::Ptr& targetToJoin);
    QStringList getLogFileSearchPaths() override;
    // "Minecraft <version>", the play times when "ShowGameTime" is on, and a note of a crash.
    QString getStatusbarDescription() override;
    // Launch, Launch Offline, Launch As with every account when there are two or more, and the
    // profilers to choose from; one that fails its check is listed but disabled.
    void populateLaunchMenu(QMenu* menu) override;

private:
    void dropDataPackList();

    std::unique_ptr<PackProfile> m_components;
    std::unique_ptr<ModFolderModel> m_loaderModList;
    std::unique_ptr<ModFolderModel> m_coreModList;
    std::unique_ptr<ModFolderModel> m_nilModList;
    std::unique_ptr<ResourcePackFolderModel> m_resourcePackList;
    std::unique_ptr<ShaderPackFolderModel> m_shaderPackList;
    std::unique_ptr<TexturePackFolderModel> m_texturePackList;
    std::unique_ptr<DataPackFolderModel> m_dataPackList;
    std::unique_ptr<WorldList> m_worldList;
};
