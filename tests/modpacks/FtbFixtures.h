#pragma once

// The answers of the FTB modpack API that the FTB install tests serve: a version manifest, its targets
// and its files.

#include "modpacks/ftb/Modpack.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace FtbFixtures {

inline QJsonObject target(const QString& type, const QString& name, const QString& version)
{
    return QJsonObject{{"id", 1}, {"type", type}, {"name", name}, {"version", version}, {"updated", 1}};
}

// A client file below "path"; extra adds "url", "curseforge" or replaces any member.
inline QJsonObject file(int id, const QString& path, const QString& name, const QString& sha1, const QJsonObject& extra = {})
{
    QJsonObject entry{{"id", id},     {"type", "mod"},       {"path", path},        {"name", name},      {"version", "1"},
                      {"sha1", sha1}, {"clientonly", false}, {"serveronly", false}, {"optional", false}, {"updated", 1}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        entry.insert(it.key(), it.value());
    return entry;
}

// The manifest of version id (named name) of pack parent.
inline QByteArray manifest(int id, int parent, const QString& name, const QJsonArray& targets, const QJsonArray& files)
{
    const QJsonObject object{
        {"id", id},           {"parent", parent}, {"name", name}, {"type", "release"},
        {"installs", 1},      {"plays", 1},       {"updated", 1}, {"specs", QJsonObject{{"id", 1}, {"minimum", 1}, {"recommended", 2}}},
        {"targets", targets}, {"files", files}};
    return QJsonDocument(object).toJson();
}

// The record of a pack as the FTB page hands it to the install: its one version.
inline FTB::Modpack pack(int id, const QString& name, int versionId, const QString& versionName)
{
    FTB::Modpack pack;
    pack.id = id;
    pack.name = name;
    FTB::VersionInfo version;
    version.id = versionId;
    version.name = versionName;
    pack.versions = {version};
    return pack;
}

}  // namespace FtbFixtures
