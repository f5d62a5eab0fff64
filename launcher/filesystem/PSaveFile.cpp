/*
 * Brackets a save file's life with one entry in the application's table, added before the
 * QSaveFile part is built and removed after that part is destroyed.
 */
#include "filesystem/PSaveFile.h"

#include "filesystem/SavePathRegistry.h"

#include <QFileInfo>

namespace FS::detail {

// The target "/x/a.json" is kept as "/x/a.json.", the beginning its temporary names share; the
// destructor hands back the same text.
SavePathRegistration::SavePathRegistration(const QString& targetPath)
    : m_registeredPath(QFileInfo(targetPath).absoluteFilePath() + QLatin1Char('.'))
{
    if (auto* registry = SavePathRegistry::current())
        registry->addQSavePath(m_registeredPath);
}

SavePathRegistration::~SavePathRegistration()
{
    if (auto* registry = SavePathRegistry::current())
        registry->removeQSavePath(m_registeredPath);
}

}  // namespace FS::detail

PSaveFile::PSaveFile(const QString& path) : SavePathRegistration(path), QSaveFile(path) {}

PSaveFile::~PSaveFile() = default;
