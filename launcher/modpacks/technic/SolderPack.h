#pragma once

// The Solder server's answers: the builds of a pack, and the game version and mod archives of one build.

#include <QList>
#include <QString>
#include <QStringList>

#include <expected>

class QJsonObject;

namespace TechnicSolder {

struct Pack {
    QString recommended;
    QString latest;
    // In the answer's order.
    QStringList builds;
};

struct PackBuildMod {
    QString name;
    QString version;
    // Hexadecimal; empty when the server gives none.
    QString md5;
    QString url;
};

struct PackBuild {
    QString minecraft;
    // In the answer's order, which is the order of extraction.
    QList<PackBuildMod> mods;
};

// Each fills the record from the answer; what was read before an error stays set.
std::expected<void, QString> loadPack(Pack& pack, const QJsonObject& object);
std::expected<void, QString> loadPackBuild(PackBuild& build, const QJsonObject& object);

}  // namespace TechnicSolder
