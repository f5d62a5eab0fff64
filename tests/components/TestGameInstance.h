#pragma once

// A game instance for the component tests: a folder with the program's layout of game, library and jar
// mod folders, its "instance.cfg" settings (the ones the component list and its tasks read), a
// component list and the metadata index the test gives it.

#include "components/GameInstance.h"
#include "components/PackProfile.h"
#include "settings/INISettingsObject.h"
#include "utils/SysInfo.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

class TestGameInstance : public GameInstance {
public:
    TestGameInstance(SettingsObject* global, const QString& root, Meta::Index* index)
        : m_global(global),
          m_root(root),
          m_index(index),
          m_settings(std::make_unique<INISettingsObject>(QDir(root).filePath(QStringLiteral("instance.cfg"))))
    {
        const QList<std::pair<const char*, QVariant>> own{
            {"name", QStringLiteral("Unnamed Instance")},
            {"UseLatestMinecraftVersion", false},
            {"UseLatestMinecraftVersionType", QStringLiteral("release")},
            {"AutomaticJava", false},
            {"OverrideJavaLocation", false},
            {"JavaPath", QString()},
            {"OverrideModDownloadLoaders", false},
            {"ModDownloadLoaders", QStringLiteral("[]")},
        };
        for (const auto& [key, value] : own)
            m_settings->registerSetting(QString::fromLatin1(key), value);
        m_components = std::make_unique<PackProfile>(this);
    }

    QString name() const override { return m_settings->get(QStringLiteral("name")).toString(); }
    QString instanceRoot() const override { return m_root; }
    // "minecraft", or ".minecraft" when only that one exists.
    QString gameRoot() const override
    {
        const QString hidden = QDir(m_root).filePath(QStringLiteral(".minecraft"));
        const QString visible = QDir(m_root).filePath(QStringLiteral("minecraft"));
        return QFileInfo::exists(hidden) && !QFileInfo::exists(visible) ? hidden : visible;
    }
    QString libDir() const override { return QDir(gameRoot()).filePath(QStringLiteral("lib")); }
    QString resourcesDir() const { return QDir(gameRoot()).filePath(QStringLiteral("resources")); }
    QString jarModsDir() const override { return QDir(m_root).absoluteFilePath(QStringLiteral("jarmods")); }
    QString getLocalLibraryPath() const override { return QDir(m_root).absoluteFilePath(QStringLiteral("libraries/")); }
    RuntimeContext runtimeContext() const override
    {
        RuntimeContext context;
        context.system = SysInfo::currentSystem();
        return context;
    }
    SettingsObject* settings() override { return m_settings.get(); }
    bool isRunning() const override { return m_running; }
    void setRunning(bool running)
    {
        m_running = running;
        m_components->disableInteraction(running);
    }
    PackProfile* getPackProfile() const override { return m_components.get(); }
    Meta::Index* metadataIndex() const override { return m_index; }
    // As the program's instance does: only when Java follows the game both globally and here.
    void dropJavaOverrideForAutomaticSwitch() override
    {
        if (m_global->get(QStringLiteral("AutomaticJavaSwitch")).toBool() && m_settings->get(QStringLiteral("AutomaticJava")).toBool() &&
            m_settings->get(QStringLiteral("OverrideJavaLocation")).toBool()) {
            m_settings->set(QStringLiteral("OverrideJavaLocation"), false);
            m_settings->set(QStringLiteral("JavaPath"), QString());
        }
    }

private:
    SettingsObject* m_global;
    QString m_root;
    Meta::Index* m_index;
    std::unique_ptr<INISettingsObject> m_settings;
    std::unique_ptr<PackProfile> m_components;
    bool m_running = false;
};
