/*
 * Merges the instance's jar mods with the main game jar into one file in its binary folder, and
 * deletes that file again when the launch is finalized. Without jar mods executeTask() succeeds at
 * once and leaves the disk alone. Building and cleanup both take the path from targetJar(), so
 * they act on the same file.
 */
#include "launch/ModMinecraftJar.h"

#include "components/PackProfile.h"
#include "filesystem/Paths.h"
#include "instances/MinecraftInstance.h"
#include "launch/LaunchTask.h"
#include "resources/Mod.h"
#include "resources/ModdedJar.h"
#include "versionfiles/LaunchProfile.h"

#include <QFile>
#include <QFileInfo>

namespace {

QString targetJar(MinecraftInstance* instance)
{
    return QFileInfo(FS::PathCombine(instance->binRoot(), QStringLiteral("minecraft.jar"))).absoluteFilePath();
}

}  // namespace

void ModMinecraftJar::executeTask()
{
    MinecraftInstance* instance = m_parent->instance();
    const auto jarMods = instance->getJarMods();
    if (jarMods.empty()) {
        emitSucceeded();
        return;
    }
    if (!FS::ensureFolderPathExists(instance->binRoot())) {
        emitFailed(tr("Couldn't create the bin folder for Minecraft.jar"));
        return;
    }
    const QString target = targetJar(instance);
    // A jar from an earlier launch may still be there; stopping here keeps the game from starting
    // with outdated contents.
    if (!removeJar()) {
        emitFailed(tr("Couldn't remove stale jar file: %1").arg(target));
        return;
    }
    QString source;
    const auto profile = instance->getPackProfile()->getProfile();
    if (profile && profile->getMainJar()) {
        QStringList jars, natives, natives32, natives64;
        profile->getMainJar()->getApplicableFiles(instance->runtimeContext(), jars, natives, natives32, natives64,
                                                  instance->getLocalLibraryPath());
        // Only the first applicable jar serves as the base; with no profile, main jar or file the
        // source stays empty.
        if (!jars.isEmpty())
            source = jars.first();
    }
    QList<Mod*> mods;
    // Borrowed pointers: jarMods must stay in scope until the merge has returned.
    for (const auto& mod : jarMods)
        mods.append(mod.get());
    if (auto result = TVSZip::createModdedJar(source, target, mods); !result) {
        emitFailed(tr("Failed to create the custom Minecraft jar file: %1").arg(result.error()));
        return;
    }
    emitSucceeded();
}

bool ModMinecraftJar::removeJar()
{
    const QString target = targetJar(m_parent->instance());
    return !QFileInfo::exists(target) || QFile::remove(target);
}

void ModMinecraftJar::finalize()
{
    removeJar();
}
