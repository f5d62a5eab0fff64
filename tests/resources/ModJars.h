#pragma once

// Mod archives for the tests, written with the archive writer, and metadata files in the shapes the
// loaders' templates give them.

#include "archive/ArchiveWriter.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

namespace ModJars {

using Entries = QList<std::pair<QString, QByteArray>>;

// A zip at path holding the entries in the given order; false when it cannot be written.
inline bool write(const QString& path, const Entries& entries)
{
    TVSZip::ArchiveWriter writer(path);
    if (!writer.open())
        return false;
    for (const auto& [name, data] : entries) {
        if (!writer.addFile(name, data))
            return false;
    }
    return bool(writer.close());
}

// The mods.toml of Forge's mod template, trimmed to what a reader looks at.
inline QByteArray forgeModsToml(const QByteArray& version = "${file.jarVersion}")
{
    return R"toml(modLoader="javafml"
loaderVersion="[47,)"
license="All rights reserved"
issueTrackerURL="https://github.com/example/examplemod/issues"

[[mods]]
modId="examplemod"
version=")toml" +
           version + R"toml("
displayName="Example Mod"
displayURL="example.com/examplemod"
logoFile="examplemod.png"
authors="Alice, Bob"
description='''
An example mod.
'''

[[dependencies.examplemod]]
    modId="forge"
    mandatory=true
    versionRange="[47,)"
    ordering="NONE"
    side="BOTH"
[[dependencies.examplemod]]
    modId="minecraft"
    mandatory=true
    versionRange="[1.20.1,1.21)"
    ordering="NONE"
    side="BOTH"
)toml";
}

// A Fabric mod with a Java requirement, in the shape of Fabric's example mod.
inline QByteArray fabricModJson(const QByteArray& id = "modid")
{
    return R"({
  "schemaVersion": 1,
  "id": ")" +
           id + R"(",
  "version": "1.0.0",
  "name": "Example mod",
  "description": "This is an example description!",
  "authors": ["Me!"],
  "contact": {"homepage": "https://fabricmc.net/", "sources": "https://github.com/FabricMC/fabric-example-mod"},
  "license": "CC0-1.0",
  "icon": "assets/modid/icon.png",
  "environment": "*",
  "entrypoints": {"main": ["com.example.ExampleMod"]},
  "depends": {"fabricloader": ">=0.14.21", "minecraft": "~1.20.1", "java": ">=17", "fabric-api": "*"}
})";
}

// The quilt.mod.json of Quilt's mod template.
inline QByteArray quiltModJson()
{
    return R"({
  "schema_version": 1,
  "quilt_loader": {
    "group": "com.example", "id": "example_mod", "version": "1.0.0",
    "metadata": {
      "name": "Mod Name", "description": "A short description of your mod.",
      "contributors": {"Your name here": "Owner", "Another": "Contributor"},
      "contact": {"homepage": "https://example.com/", "issues": "https://github.com/example/issues"},
      "license": "CC0-1.0",
      "icon": "assets/example_mod/icon.png"
    },
    "intermediate_mappings": "net.fabricmc:intermediary",
    "entrypoints": {"init": "com.example.ExampleMod"},
    "depends": [
      {"id": "quilt_loader", "versions": ">=0.19.1"},
      {"id": "quilted_fabric_api", "versions": ">=7.0.2"},
      {"id": "minecraft", "versions": ">=1.20"}
    ]
  },
  "mixin": "example_mod.mixins.json"
})";
}

}  // namespace ModJars
