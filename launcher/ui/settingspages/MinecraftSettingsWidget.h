#pragma once

#include "components/ModLoaderType.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>

class JavaSettingsWidget;
class MinecraftInstance;
class QCheckBox;
class SettingsObject;
class Ui_MinecraftSettingsWidget;

// Every setting that shapes how a game starts and shows: window, console, play time, account and
// auto-join, download loaders, newest version, global data packs, Java, legacy fixes, native libraries,
// performance tools, commands and environment. Without an instance it edits the global settings; with one,
// each group can override them. Loads when built; writes in saveSettings, apart from the global data-pack
// settings, which are written the moment they change.
class MinecraftSettingsWidget : public QWidget {
    Q_OBJECT

public:
    explicit MinecraftSettingsWidget(MinecraftInstance* instance = nullptr, QWidget* parent = nullptr);
    ~MinecraftSettingsWidget() override;

    void loadSettings();
    void saveSettings();

    void updateAccountsMenu(SettingsObject& settings) const;
    void saveSelectedLoaders();
    bool isQuickPlaySupported() const;
    void openGlobalSettings();
    void selectDataPacksFolder();
    void saveDataPacksPath();

protected:
    MinecraftInstance* instance() const { return m_instance; }

private:
    SettingsObject* settings() const;
    void setupInstanceMode();
    void setupLoaderGrid();
    void loadAutoJoin(SettingsObject* s);
    void loadLoaders(SettingsObject* s);
    void loadDataPacks(SettingsObject* s);
    void saveAutoJoin(SettingsObject* s);
    void saveAccount(SettingsObject* s);
    void dataPacksToggled(bool on);
    // Writes the values when the group is on (or in global mode); otherwise resets them on the instance.
    void saveGroup(SettingsObject* s, const QString& gate, bool on, const QStringList& keys, const std::function<void()>& writeValues);

    MinecraftInstance* m_instance = nullptr;
    std::unique_ptr<Ui_MinecraftSettingsWidget> m_ui;
    JavaSettingsWidget* m_javaSettings = nullptr;
    bool m_quickPlaySingleplayer = false;
    QList<std::pair<ModLoaderType, QCheckBox*>> m_loaders;
};
