#pragma once

#include <QString>
#include <QStringList>

// The parts of a CurseForge or Modrinth archive that the import takes: those its format defines. Nothing
// else is extracted, so an archive cannot bring the instance's own settings, component list or component
// files: the import writes those itself.
class PackLayout {
public:
    // "modrinth.index.json", "overrides" and "client-overrides".
    static PackLayout modrinth();
    // "manifest.json" and the manifest's overrides folder (as the manifest names it; empty for none).
    static PackLayout curseForge(const QString& overrides);

    // Whether the entry at the path (below the archive's root, cleaned) is taken.
    bool takes(const QString& path) const;
    // One warning naming the entries at the archive's root that were left out (paths as takes saw them),
    // without those the format has but the import does not need; empty when there are none.
    QString leftOutWarning(const QStringList& leftOut) const;

private:
    PackLayout(QStringList files, QStringList folders, QStringList unused);

    QStringList m_files;
    // Taken with everything below them.
    QStringList m_folders;
    // Names at the root that the format defines and a client import has no use for.
    QStringList m_unused;
};
