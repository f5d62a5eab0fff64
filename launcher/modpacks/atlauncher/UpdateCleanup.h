#pragma once

// What an update removes of the previous pack version's files in the game folder, and what it spares.

#include "modpacks/atlauncher/PackVersion.h"

#include <QString>
#include <QStringList>

namespace ATLauncher {

class UpdateCleanup {
public:
    // The built-in rules come first, then the manifest's.
    UpdateCleanup(const QString& gameFolder, const VersionKeeps& keeps, const VersionDeletes& deletes);

    // The paths the rules select, kept ones left out; links are listed as links, never followed.
    QStringList pathsToDelete() const;
    // Deletes what the rules select. Failures are logged and passed over; only paths inside the game folder
    // are touched, and a folder holding a kept path loses only its other contents.
    void run() const;

private:
    QString ruleBase(const QString& base) const;
    std::optional<QString> rulePath(const QString& base, const QString& target) const;
    bool isKept(const QString& path) const;
    bool holdsKeptPath(const QString& folder) const;
    bool liesInGameFolder(const QString& path) const;

    QString m_gameFolder;
    QStringList m_deleteFiles;
    QStringList m_deleteFolders;
    QStringList m_keepFiles;
    QStringList m_keepFolders;
};

}  // namespace ATLauncher
