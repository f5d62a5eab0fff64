#pragma once

#include "versionfiles/Agent.h"
#include "versionfiles/JavaMetadata.h"
#include "versionfiles/Library.h"
#include "versionfiles/MojangDownloadInfo.h"
#include "versionfiles/ProblemContainer.h"
#include "versionfiles/Require.h"
#include "versionfiles/RuntimeContext.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class LaunchProfile;

// One component's version file: what it adds to the game's start-up, with the problems found reading it.
// Read once, then only read; components and metadata versions share it.
class VersionFile : public ProblemContainer {
public:
    using Ptr = std::shared_ptr<VersionFile>;

    // Merges this file into the profile for the platform; component order decides what wins.
    void applyTo(LaunchProfile* profile, const RuntimeContext& context) const;

    int order = 0;
    QString name;
    QString uid;  // "net.minecraft" for the game itself
    QString version;
    int minimumLauncherVersion = -1;
    QString id;  // the game version a vendor file describes
    QString mainClass;
    QString appletClass;
    QString minecraftArguments;
    QStringList jvmArgs;
    QList<int> compatibleJavaMajors;
    QString compatibleJavaName;
    QString type;
    QDateTime releaseTime;
    QDateTime time;
    QString assets;
    QStringList tweakers;
    QList<Library::Ptr> libraries;
    QList<Library::Ptr> mavenFiles;  // placed in the library store, not on the class path
    QList<Agent> agents;
    Library::Ptr mainJar;
    QSet<QString> traits;
    QList<Library::Ptr> jarMods;
    QList<Library::Ptr> mods;
    Meta::RequireSet requirements;  // "requires" (a C++ keyword)
    Meta::RequireSet conflicts;
    bool isVolatile = false;
    QList<Java::MetadataPtr> runtimes;
    QMap<QString, MojangDownloadInfo::Ptr> downloads;
    MojangAssetIndexInfo::Ptr assetIndex;
};
