/*
 * Declares the launcher's side of the interface through which instance code reaches application
 * objects and asks the user questions. Callers hold the base interface and so need neither the
 * application nor the dialog classes; lookups are forwarded to the one Application pointer kept
 * here, and questions open windows.
 */
#pragma once

#include "instances/InstanceEnvironment.h"

class Application;

// The instance environment of the launcher: the application's settings, icons and metadata index, and
// its message boxes for the instance tasks' questions.
class LauncherInstanceEnvironment : public InstanceEnvironment {
public:
    explicit LauncherInstanceEnvironment(Application* application);

    SettingsObject* settings() const override;
    IconList* icons() const override;
    Meta::Index* metadataIndex() override;
    QIcon logo() const override;

    UpdateAnswer askIfShouldUpdate(QWidget* parent, const QString& instanceName, const QString& versionText) override;
    InstanceTask::SavesDecision askIfShouldDeleteSaves(QWidget* parent) override;
    NameChangeAnswer askForChangingInstanceName(QWidget* parent, const QString& oldName, const QString& newName) override;
    bool keepsImportedLaunchSettings(QWidget* parent, const QStringList& found) override;
    bool acceptsUntrustedMods(QWidget* parent, const QStringList& files) override;
    // Empty optional when the user dismisses the dialog, as distinct from an empty list of chosen
    // mods.
    std::optional<QStringList> chooseOptionalMods(QWidget* parent, const QStringList& files) override;
    // True only when the dialog is accepted. The list is taken by reference and must outlive the
    // call.
    bool findBlockedMods(QWidget* parent,
                         const QString& title,
                         const QString& text,
                         QList<BlockedMod>& mods,
                         const QString& hashType) override;
    void showWarning(const QString& title, const QString& text) override;
    void launch(MinecraftInstance* instance, bool offline, const shared_qobject_ptr<MinecraftAccount>& account) override;
    AccountList* accounts() const override;
    QList<ProfilerChoice> profilers() const override;
    QStringList dataFolderArguments() const override;

private:
    // Not owned; it must outlive this object, as the lookups use it without a null check.
    Application* m_application;
};
