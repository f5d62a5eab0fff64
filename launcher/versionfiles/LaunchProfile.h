#pragma once

#include "versionfiles/Agent.h"
#include "versionfiles/Library.h"
#include "versionfiles/MojangDownloadInfo.h"
#include "versionfiles/ProblemProvider.h"
#include "versionfiles/RuntimeContext.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

// The merge of an instance's enabled components' version files, in component order: what a launch uses.
class LaunchProfile : public ProblemProvider {
public:
    using Ptr = std::shared_ptr<LaunchProfile>;

    ~LaunchProfile() override = default;

    // Texts and single records: a later non-empty value replaces the earlier one.
    void applyMinecraftVersion(const QString& version);
    void applyMinecraftVersionType(const QString& type);
    void applyMinecraftAssets(const MojangAssetIndexInfo::Ptr& assets);
    void applyMainJar(const Library::Ptr& jar);
    void applyMainClass(const QString& mainClass);
    void applyAppletClass(const QString& appletClass);
    void applyMinecraftArguments(const QString& arguments);
    void applyCompatibleJavaName(const QString& javaName);
    // Lists that accumulate in order, duplicates kept.
    void applyAddnJvmArguments(const QStringList& arguments);
    void applyJarMods(const QList<Library::Ptr>& jarMods);
    void applyCompatibleJavaMajors(const QList<int>& majors);
    // A tweaker named again moves to the end.
    void applyTweakers(const QStringList& tweakers);
    void applyTraits(const QSet<QString>& traits);
    // Merged by name (group, artifact, classifier); a later entry replaces only a lower version.
    void applyLibrary(const Library::Ptr& library, const RuntimeContext& context);
    void applyMods(const QList<Library::Ptr>& mods);
    void applyMavenFile(const Library::Ptr& library, const RuntimeContext& context);
    void applyAgent(const Agent& agent, const RuntimeContext& context);
    void applyProblemSeverity(ProblemSeverity severity);

    QString getMinecraftVersion() const { return m_minecraftVersion; }
    QString getMinecraftVersionType() const { return m_minecraftVersionType; }
    // Never null: without an index of its own the profile uses the "legacy" asset set's.
    MojangAssetIndexInfo::Ptr getMinecraftAssets() const;
    QString getMinecraftArguments() const { return m_minecraftArguments; }
    QStringList getAddnJvmArguments() const { return m_addnJvmArguments; }
    QStringList getTweakers() const { return m_tweakers; }
    QString getMainClass() const { return m_mainClass; }
    QString getAppletClass() const { return m_appletClass; }
    QList<Library::Ptr> getLibraries() const { return m_libraries; }
    QList<Library::Ptr> getNativeLibraries() const { return m_nativeLibraries; }
    QList<Library::Ptr> getMavenFiles() const { return m_mavenFiles; }
    QList<Agent> getAgents() const { return m_agents; }
    Library::Ptr getMainJar() const { return m_mainJar; }
    QSet<QString> getTraits() const { return m_traits; }
    bool hasTrait(const QString& trait) const { return m_traits.contains(trait); }
    QList<Library::Ptr> getJarMods() const { return m_jarMods; }
    QList<Library::Ptr> getMods() const { return m_mods; }
    QList<int> getCompatibleJavaMajors() const { return m_compatibleJavaMajors; }
    QString getCompatibleJavaName() const { return m_compatibleJavaName; }

    // A profile reports only its severity.
    QList<PatchProblem> getProblems() const override { return {}; }
    ProblemSeverity getProblemSeverity() const override { return m_problemSeverity; }

    // The class path (libraries, then the game jar) and the native jars for the platform. With jar mods and
    // useModdedJar the game jar is "minecraft.jar" in moddedJarFolder.
    void getLibraryFiles(const RuntimeContext& context,
                         QStringList& jarFiles,
                         QStringList& nativeFiles,
                         const QString& localFolder,
                         const QString& moddedJarFolder,
                         bool useModdedJar) const;

    // Back to a new profile.
    void clear();

private:
    QString m_minecraftVersion;
    QString m_minecraftVersionType;
    MojangAssetIndexInfo::Ptr m_minecraftAssets;
    QString m_minecraftArguments;
    QStringList m_addnJvmArguments;
    QStringList m_tweakers;
    QString m_mainClass;
    QString m_appletClass;
    QList<Library::Ptr> m_libraries;
    QList<Library::Ptr> m_mavenFiles;
    QList<Agent> m_agents;
    Library::Ptr m_mainJar;
    QList<Library::Ptr> m_nativeLibraries;
    QSet<QString> m_traits;
    QList<Library::Ptr> m_jarMods;
    QList<Library::Ptr> m_mods;
    QList<int> m_compatibleJavaMajors;
    QString m_compatibleJavaName;
    ProblemSeverity m_problemSeverity = ProblemSeverity::None;
};
