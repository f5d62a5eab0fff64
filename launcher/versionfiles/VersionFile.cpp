/*
 * Hands a version file's fields to a launch profile one after another; how a value combines with
 * those of earlier components is left to the profile's apply methods. Libraries, Maven files and
 * agents are passed one at a time in list order, together with the runtime context.
 */
#include "versionfiles/VersionFile.h"

#include "versionfiles/LaunchProfile.h"

void VersionFile::applyTo(LaunchProfile* profile, const RuntimeContext& context) const
{
    // Only the game's own file may set the game version, its type and the asset index.
    if (uid == QLatin1String("net.minecraft")) {
        profile->applyMinecraftVersion(version);
        profile->applyMinecraftVersionType(type);
        profile->applyMinecraftAssets(assetIndex);
    }
    profile->applyMainJar(mainJar);
    profile->applyMainClass(mainClass);
    profile->applyAppletClass(appletClass);
    profile->applyMinecraftArguments(minecraftArguments);
    profile->applyAddnJvmArguments(jvmArgs);
    profile->applyTweakers(tweakers);
    profile->applyJarMods(jarMods);
    profile->applyMods(mods);
    profile->applyTraits(traits);
    profile->applyCompatibleJavaMajors(compatibleJavaMajors);
    profile->applyCompatibleJavaName(compatibleJavaName);
    for (const Library::Ptr& library : libraries)
        profile->applyLibrary(library, context);
    for (const Library::Ptr& file : mavenFiles)
        profile->applyMavenFile(file, context);
    for (const Agent& agent : agents)
        profile->applyAgent(agent, context);
    // The severity comes from the ProblemContainer base, so problems met while reading this file
    // reach the profile along with its content.
    profile->applyProblemSeverity(getProblemSeverity());
}
