#pragma once

// Instances whose game is one of the vendor's real version files (tests/fixtures/real/version/), as the
// metadata service serves it: the file with its uid, version and name. Extra components lie over it.

#include "InstanceTestSupport.h"
#include "TestSupport.h"
#include "components/PackProfile.h"
#include "instances/MinecraftInstance.h"
#include "settings/SettingsObject.h"
#include "versionfiles/LaunchProfile.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace RealGame {

inline bool writeJson(const QString& path, const QJsonObject& object)
{
    return TestSupport::writeFile(path, QJsonDocument(object).toJson());
}

// Writes the instance folder (absolute): "instance.cfg" with the name "Test" and the config, the game
// component from the version file and, after it, each extra component (JSON text with its "uid", written
// with single quotes so that test data needs no escaping).
inline bool writeInstance(const QString& folder,
                          const QString& version,
                          const QByteArray& config = {},
                          const QList<QByteArray>& extraComponents = {})
{
    QFile file(TestSupport::fixturePath(QStringLiteral("real/version/") + version + QStringLiteral(".json")));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QJsonObject game = QJsonDocument::fromJson(file.readAll()).object();
    game.insert(QStringLiteral("formatVersion"), 1);
    game.insert(QStringLiteral("uid"), QStringLiteral("net.minecraft"));
    game.insert(QStringLiteral("version"), version);
    game.insert(QStringLiteral("name"), QStringLiteral("Minecraft"));
    const QDir patches(QDir(folder).filePath(QStringLiteral("patches")));
    if (!writeJson(patches.filePath(QStringLiteral("net.minecraft.json")), game))
        return false;
    QJsonArray components{QJsonObject{{"uid", "net.minecraft"}, {"version", version}, {"important", true}}};
    for (const QByteArray& text : extraComponents) {
        QJsonObject component = QJsonDocument::fromJson(QByteArray(text).replace('\'', '"')).object();
        component.insert(QStringLiteral("formatVersion"), 1);
        const QString uid = component.value(QStringLiteral("uid")).toString();
        if (uid.isEmpty() || !writeJson(patches.filePath(uid + QStringLiteral(".json")), component))
            return false;
        components.append(QJsonObject{{"uid", uid}, {"version", component.value(QStringLiteral("version")).toString(QStringLiteral("1"))}});
    }
    return writeJson(QDir(folder).filePath(QStringLiteral("tvs-pack.json")),
                     QJsonObject{{"formatVersion", 1}, {"components", components}}) &&
           InstanceTests::writeInstance(folder, "name=Test\nInstanceType=OneSix\n" + config);
}

// Puts a file wherever the launch profile expects a library that is not there.
inline bool placeLibraries(MinecraftInstance& instance)
{
    const auto profile = instance.getPackProfile()->getProfile();
    if (!profile)
        return false;
    QStringList files;
    profile->getLibraryFiles(instance.runtimeContext(), files, files, instance.getLocalLibraryPath(), instance.binRoot(), false);
    for (const QString& path : files) {
        if (!QFileInfo::exists(path) && !TestSupport::writeFile(path, "jar"))
            return false;
    }
    return true;
}

// The instance "folder" of the data directory with its component list loaded, on a 64-bit x86 Java.
inline std::unique_ptr<MinecraftInstance> open(InstanceTests::DataDir& data,
                                               const QString& folder,
                                               const QString& version,
                                               const QByteArray& config = {},
                                               const QList<QByteArray>& extraComponents = {})
{
    data.global()->set(QStringLiteral("JavaArchitecture"), QStringLiteral("64"));
    data.global()->set(QStringLiteral("JavaRealArchitecture"), QStringLiteral("amd64"));
    if (!writeInstance(data.path(folder), version, config, extraComponents))
        return nullptr;
    auto instance = data.open(folder);
    instance->settings();
    if (!instance->getPackProfile()->reload(Net::Mode::Offline) || !instance->getPackProfile()->getProfile())
        return nullptr;
    return instance;
}

}  // namespace RealGame
