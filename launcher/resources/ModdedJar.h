#pragma once

#include <QList>
#include <QString>

#include <expected>

class Mod;

namespace TVSZip {

// Writes targetJarPath: the game jar without its signature ("META-INF") with the jar mods merged
// in. Later mods win over earlier ones and over the game jar; disabled mods are left out. After a
// failure nothing is left at targetJarPath. The texts returned are plain English.
std::expected<void, QString> createModdedJar(const QString& sourceJarPath, const QString& targetJarPath, const QList<Mod*>& mods);

}  // namespace TVSZip
