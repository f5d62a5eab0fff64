/*
 * Builds up the data of one launch piece by piece. The apply methods fold values from version
 * files into the profile by a few rules: replace when set, append, unite, or merge by library name
 * and version. The order of the calls can matter, since a later value may override an earlier one.
 * The platform check happens while libraries are applied, so the lists for libraries, natives,
 * Maven files and agents hold only active entries. getLibraryFiles then turns the collected
 * libraries into file paths.
 */
#include "versionfiles/LaunchProfile.h"

#include "utils/Version.h"

#include <QDir>

namespace {

// An empty value means "not stated" and leaves the field alone, so a component cannot blank out
// what an earlier one set.
void replaceIfSet(QString& field, const QString& value)
{
    if (!value.isEmpty())
        field = value;
}

// Adds a copy of the library, or replaces the one entry of the same name when the new version is greater.
void mergeByName(QList<Library::Ptr>& list, const Library::Ptr& library)
{
    // The profile holds an object of its own, so a setter called later on the caller's library
    // does not reach it.
    Library::Ptr copy = Library::limitedCopy(*library);
    const int index = findLibraryByName(list, library->name());
    // A negative index also stands for several entries of that name; the copy is appended then
    // too.
    if (index < 0) {
        list.append(copy);
        return;
    }
    // An equal version keeps the entry already listed. With 2.0 in the list, 1.5 is dropped and
    // 2.1 takes its place at the same index, so the order of the class path does not change.
    if (Version(library->version()) > Version(list[index]->version()))
        list[index] = copy;
}

}  // namespace

void LaunchProfile::applyMinecraftVersion(const QString& version)
{
    replaceIfSet(m_minecraftVersion, version);
}

void LaunchProfile::applyMinecraftVersionType(const QString& type)
{
    replaceIfSet(m_minecraftVersionType, type);
}

void LaunchProfile::applyMinecraftAssets(const MojangAssetIndexInfo::Ptr& assets)
{
    // Null leaves the earlier index in place, as an empty text does for the text fields.
    if (assets)
        m_minecraftAssets = assets;
}

void LaunchProfile::applyMainJar(const Library::Ptr& jar)
{
    if (jar)
        m_mainJar = jar;
}

void LaunchProfile::applyMainClass(const QString& mainClass)
{
    replaceIfSet(m_mainClass, mainClass);
}

void LaunchProfile::applyAppletClass(const QString& appletClass)
{
    replaceIfSet(m_appletClass, appletClass);
}

void LaunchProfile::applyMinecraftArguments(const QString& arguments)
{
    replaceIfSet(m_minecraftArguments, arguments);
}

void LaunchProfile::applyCompatibleJavaName(const QString& javaName)
{
    replaceIfSet(m_compatibleJavaName, javaName);
}

void LaunchProfile::applyAddnJvmArguments(const QStringList& arguments)
{
    m_addnJvmArguments.append(arguments);
}

void LaunchProfile::applyJarMods(const QList<Library::Ptr>& jarMods)
{
    m_jarMods.append(jarMods);
}

void LaunchProfile::applyCompatibleJavaMajors(const QList<int>& majors)
{
    m_compatibleJavaMajors.append(majors);
}

void LaunchProfile::applyTweakers(const QStringList& tweakers)
{
    // With "A", "B" stored and "A" applied, the loop keeps "B" and the result is "B", "A". Repeats
    // inside the new list itself stay.
    QStringList merged;
    for (const QString& tweaker : std::as_const(m_tweakers)) {
        if (!tweakers.contains(tweaker))
            merged.append(tweaker);
    }
    merged.append(tweakers);
    m_tweakers = merged;
}

void LaunchProfile::applyTraits(const QSet<QString>& traits)
{
    m_traits.unite(traits);
}

void LaunchProfile::applyLibrary(const Library::Ptr& library, const RuntimeContext& context)
{
    // The library must not be null. An inactive one is dropped for good, so the same context
    // should serve the whole merge and getLibraryFiles.
    if (!library->isActive(context))
        return;
    mergeByName(library->isNative() ? m_nativeLibraries : m_libraries, library);
}

void LaunchProfile::applyMods(const QList<Library::Ptr>& mods)
{
    // No context is passed here, so mods are merged without a platform check.
    for (const Library::Ptr& mod : mods)
        mergeByName(m_mods, mod);
}

void LaunchProfile::applyMavenFile(const Library::Ptr& library, const RuntimeContext& context)
{
    // Nothing is merged by name in this list: two versions of one file both stay.
    if (!library->isActive(context) || library->isNative())
        return;
    m_mavenFiles.append(Library::limitedCopy(*library));
}

void LaunchProfile::applyAgent(const Agent& agent, const RuntimeContext& context)
{
    // The agent is stored as given, sharing its library object with the caller instead of taking a
    // limited copy.
    if (!agent.library || !agent.library->isActive(context) || agent.library->isNative())
        return;
    m_agents.append(agent);
}

void LaunchProfile::applyProblemSeverity(ProblemSeverity severity)
{
    // The profile keeps the greatest severity applied so far; a lower one never resets it.
    if (severity > m_problemSeverity)
        m_problemSeverity = severity;
}

MojangAssetIndexInfo::Ptr LaunchProfile::getMinecraftAssets() const
{
    if (m_minecraftAssets)
        return m_minecraftAssets;
    // The made-up index is built anew on each call and not stored, so m_minecraftAssets stays null
    // and a later apply call still sets it.
    return MojangAssetIndexInfo::madeUpFor(QStringLiteral("legacy"));
}

void LaunchProfile::getLibraryFiles(const RuntimeContext& context,
                                    QStringList& jarFiles,
                                    QStringList& nativeFiles,
                                    const QString& localFolder,
                                    const QString& moddedJarFolder,
                                    bool useModdedJar) const
{
    jarFiles.clear();
    nativeFiles.clear();
    // Libraries with "${arch}" in their path add one file to each of these two lists. Only the
    // list matching the Java architecture is used below.
    QStringList natives32;
    QStringList natives64;
    for (const Library::Ptr& library : m_libraries)
        library->getApplicableFiles(context, jarFiles, nativeFiles, natives32, natives64, localFolder);
    // The game jar comes after every library on the class path.
    if (m_mainJar) {
        // The patched jar stands in for the main jar, whose own file is then not listed at all.
        if (useModdedJar && !m_jarMods.isEmpty())
            jarFiles.append(QDir(moddedJarFolder).absoluteFilePath(QStringLiteral("minecraft.jar")));
        else
            m_mainJar->getApplicableFiles(context, jarFiles, nativeFiles, natives32, natives64, localFolder);
    }
    for (const Library::Ptr& library : m_nativeLibraries)
        library->getApplicableFiles(context, jarFiles, nativeFiles, natives32, natives64, localFolder);
    // These files follow the natives without a placeholder. With any other architecture text both
    // lists are dropped.
    if (context.javaArchitecture == QLatin1String("32"))
        nativeFiles.append(natives32);
    else if (context.javaArchitecture == QLatin1String("64"))
        nativeFiles.append(natives64);
}

// Assigning a fresh object resets every field to its initial value, so a field added later needs
// no line here.
void LaunchProfile::clear()
{
    *this = LaunchProfile();
}
