#pragma once

#include "components/GameInstance.h"
#include "instances/BaseInstance.h"

#include <QDir>

#include <memory>

class PackProfile;
class QMenu;

// The game instance: the game folder and the folders inside it, the instance-level game and Java
// settings over the global ones, the component list and the runtime context. The launch itself (command
// line, environment, launch task, descriptions) and the content lists come with the launch pipeline.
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
    // "Minecraft <version>", the play times when "ShowGameTime" is on, and a note of a crash.
    QString getStatusbarDescription() override;
    // Launch, Launch Offline, and Launch As with every account when there are two or more.
    // The profiler entries come with the launch pipeline.
    void populateLaunchMenu(QMenu* menu) override;

private:
    std::unique_ptr<PackProfile> m_components;
};
