/*
 * Describes a cat pack made of one picture file, with its id, name and path all taken from the
 * file's own name and location.
 */
#include "themes/FileCatPack.h"

// baseName stops at the first dot, so "cat.big.png" gives "cat", and files that differ only after
// that dot share an id. The path is stored absolute, so a later change of the working directory
// does not affect it.
FileCatPack::FileCatPack(const QFileInfo& file) : BasicCatPack(file.baseName(), file.baseName()), m_path(file.absoluteFilePath()) {}

QString FileCatPack::path() const
{
    return m_path;
}
