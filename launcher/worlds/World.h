#pragma once

#include <QFileInfo>
#include <QString>

// Stand-in for the world record that issue #57 brings, which replaces it: a world folder or world archive
// as far as installing it goes. Valid when the folder, or the archive at any depth, holds "level.dat".
class World {
public:
    explicit World(const QFileInfo& file);

    bool isValid() const { return m_valid; }
    // The folder's name; for an archive the name of the folder holding its top-most "level.dat", or the
    // archive's own name when that lies at the top.
    QString name() const { return m_name; }

    // Copies the folder, or extracts the archive's world, into the folder "to" (made when missing), under a
    // free folder name made from name, or from the world's name when name is empty. False when nothing was
    // installed; a half-made copy is removed.
    bool install(const QString& to, const QString& name = QString()) const;

private:
    bool copyFolder(const QString& target) const;
    bool extractArchive(const QString& target) const;

    QFileInfo m_file;
    bool m_valid = false;
    QString m_name;
    // For an archive: the prefix ("" or ending in "/") of its world's entries.
    QString m_archiveRoot;
};
