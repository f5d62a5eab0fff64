#pragma once

// An instance for the content folder tests: a folder, settings in memory over global ones, a running
// flag and a component list that may name a game version.

#include "../settings/MemorySettings.h"
#include "FileFixtures.h"
#include "components/Component.h"
#include "components/GameInstance.h"
#include "components/PackProfile.h"
#include "platforms/Packwiz.h"
#include "versionfiles/VersionFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>

#include <memory>

namespace ResourceTests {

class TestInstance : public GameInstance {
public:
    // Over global settings of its own, or over the given ones (registered by registerGlobals).
    explicit TestInstance(const QString& root, MemorySettings* global = nullptr)
        : m_root(root), m_global(global ? global : &m_ownGlobal), m_profile(std::make_unique<PackProfile>(this))
    {
        if (!global)
            registerGlobals(m_ownGlobal);
    }
    static void registerGlobals(MemorySettings& global)
    {
        global.registerSetting(QStringLiteral("ShowModIncompat"), false);
        global.registerSetting(QStringLiteral("NumberOfConcurrentTasks"), 10);
    }
    ~TestInstance() override { m_profile.reset(); }

    QString name() const override { return QStringLiteral("Test"); }
    QString instanceRoot() const override { return m_root; }
    QString gameRoot() const override { return QDir(m_root).filePath(QStringLiteral("minecraft")); }
    QString libDir() const override { return QDir(gameRoot()).filePath(QStringLiteral("libraries")); }
    QString jarModsDir() const override { return QDir(m_root).filePath(QStringLiteral("jarmods")); }
    QString getLocalLibraryPath() const override { return QDir(m_root).filePath(QStringLiteral("libraries/")); }
    RuntimeContext runtimeContext() const override { return {}; }
    SettingsObject* settings() override { return &m_settings; }
    SettingsObject* globalSettings() const override { return m_global; }
    bool isRunning() const override { return m_running; }
    PackProfile* getPackProfile() const override { return m_profile.get(); }
    Meta::Index* metadataIndex() const override { return nullptr; }
    void dropJavaOverrideForAutomaticSwitch() override {}

    void setRunning(bool running) { m_running = running; }
    void setGameVersion(const QString& version) { addComponent(QStringLiteral("net.minecraft"), version); }
    void addComponent(const QString& uid, const QString& version)
    {
        auto file = std::make_shared<VersionFile>();
        file->uid = uid;
        file->version = version;
        m_profile->appendComponent(makeShared<Component>(m_profile.get(), file->uid, file));
    }
    MemorySettings& global() const { return *m_global; }
    MemorySettings& own() { return m_settings; }

private:
    QString m_root;
    MemorySettings m_settings;
    MemorySettings m_ownGlobal;
    MemorySettings* m_global;
    bool m_running = false;
    std::unique_ptr<PackProfile> m_profile;
};

// A Modrinth metadata record for the file.
inline Packwiz::V1::Mod metadataFor(const QString& slug, const QString& fileName, const QStringList& gameVersions = {})
{
    Packwiz::V1::Mod mod;
    mod.slug = slug;
    mod.name = slug;
    mod.fileName = fileName;
    mod.projectId = slug + QStringLiteral("-id");
    mod.fileId = slug + QStringLiteral("-version");
    mod.versionNumber = QStringLiteral("1.0");
    mod.gameVersions = gameVersions;
    return mod;
}

// Makes a small icon theme "test" in the folder, holding the named icons, and the current theme, so the
// theme icons the code names can be told apart by their names.
inline bool useIconTheme(const QString& folder, const QStringList& names)
{
    const QDir theme(folder);
    if (!theme.mkpath(QStringLiteral("test/16x16")))
        return false;
    for (const QString& name : names) {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::red);
        if (!image.save(theme.filePath(QStringLiteral("test/16x16/%1.png").arg(name))))
            return false;
    }
    if (!TestSupport::writeFile(theme.filePath(QStringLiteral("test/index.theme")),
                                "[Icon Theme]\nName=test\nDirectories=16x16\n[16x16]\nSize=16\nType=Fixed\n"))
        return false;
    QIcon::setThemeSearchPaths({folder});
    QIcon::setThemeName(QStringLiteral("test"));
    return true;
}

inline bool setModified(const QString& path, const QDateTime& time)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.setFileTime(time, QFileDevice::FileModificationTime);
}

}  // namespace ResourceTests
