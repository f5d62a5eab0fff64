#pragma once

// Header-only, so that the component code, which the metadata client builds on, can read the table too.

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include "utils/TimeUtils.h"

// One library file that the legacy Forge Mod Loader of an old game version needs.
struct FMLlib {
    QString fileName;
    // 40 lower-case hexadecimal digits.
    QString sha1;
};

// Facts about old game versions that no metadata file supplies.
struct VersionFilterData {
    VersionFilterData();

    // By game version, compared exactly; each list in the order the files are needed.
    QMap<QString, QList<FMLlib>> fmlLibs;
    // Forge's core mods of game versions released before this moment have a page of their own.
    QDateTime coreModCutoffDate;
    // "group:artifact" of the LWJGL libraries.
    QSet<QString> lwjglArtifacts;
};

inline VersionFilterData::VersionFilterData()
{
    const FMLlib argo225{QStringLiteral("argo-2.25.jar"), QStringLiteral("bb672829fde76cb163004752b86b0484bd0a7f4b")};
    const FMLlib guava1201{QStringLiteral("guava-12.0.1.jar"), QStringLiteral("b8e78b9af7bf45900e14c6f958486b6ca682195f")};
    const FMLlib asm40{QStringLiteral("asm-all-4.0.jar"), QStringLiteral("98308890597acb64047f7e896638e0d98753ae82")};
    const FMLlib bcprov147{QStringLiteral("bcprov-jdk15on-147.jar"), QStringLiteral("b6f5d9926b0afbde9f4dbe3db88c5247be7794bb")};
    const FMLlib argoSmall32{QStringLiteral("argo-small-3.2.jar"), QStringLiteral("58912ea2858d168c50781f956fa5b59f0f7c6b51")};
    const FMLlib guava14{QStringLiteral("guava-14.0-rc3.jar"), QStringLiteral("931ae21fa8014c3ce686aaa621eae565fefb1a6a")};
    const FMLlib asm41{QStringLiteral("asm-all-4.1.jar"), QStringLiteral("054986e962b88d8660ae4566475658469595ef58")};
    const FMLlib bcprov148{QStringLiteral("bcprov-jdk15on-148.jar"), QStringLiteral("960dea7c9181ba0b17e8bab0c06a43f0a5f04e65")};
    const FMLlib deobf15{QStringLiteral("deobfuscation_data_1.5.zip"), QStringLiteral("5f7c142d53776f16304c0bbe10542014abad6af8")};
    const FMLlib deobf151{QStringLiteral("deobfuscation_data_1.5.1.zip"), QStringLiteral("22e221a0d89516c1f721d6cab056a7e37471d0a6")};
    const FMLlib deobf152{QStringLiteral("deobfuscation_data_1.5.2.zip"), QStringLiteral("446e55cd986582c70fcf12cb27bc00114c5adfd9")};
    const FMLlib scala{QStringLiteral("scala-library.jar"), QStringLiteral("458d046151ad179c85429ed7420ffb1eaf6ddf85")};

    fmlLibs.insert(QStringLiteral("1.3.2"), {argo225, guava1201, asm40});
    const QList<FMLlib> fml14{argo225, guava1201, asm40, bcprov147};
    for (const char* version : {"1.4", "1.4.1", "1.4.2", "1.4.3", "1.4.4", "1.4.5", "1.4.6", "1.4.7"})
        fmlLibs.insert(QString::fromLatin1(version), fml14);
    fmlLibs.insert(QStringLiteral("1.5"), {argoSmall32, guava14, asm41, bcprov148, deobf15, scala});
    fmlLibs.insert(QStringLiteral("1.5.1"), {argoSmall32, guava14, asm41, bcprov148, deobf151, scala});
    fmlLibs.insert(QStringLiteral("1.5.2"), {argoSmall32, guava14, asm41, bcprov148, deobf152, scala});

    coreModCutoffDate = timeFromS3Time(QStringLiteral("2013-06-25T15:08:56+02:00"));

    lwjglArtifacts = {QStringLiteral("net.java.jinput:jinput"),     QStringLiteral("net.java.jinput:jinput-platform"),
                      QStringLiteral("net.java.jutils:jutils"),     QStringLiteral("org.lwjgl.lwjgl:lwjgl"),
                      QStringLiteral("org.lwjgl.lwjgl:lwjgl_util"), QStringLiteral("org.lwjgl.lwjgl:lwjgl-platform")};
}

// Built before the program's main function runs and never changed, so any thread may read it.
inline const VersionFilterData g_VersionFilterData;
