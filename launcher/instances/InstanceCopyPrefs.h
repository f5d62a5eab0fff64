#pragma once

#include <QList>
#include <QString>

// What a copy of an instance takes along, and how it is made.
struct InstanceCopyPrefs {
    bool copySaves = true;
    bool keepPlaytime = true;
    bool copyGameOptions = true;
    bool copyResPacks = true;
    bool copyShaderPacks = true;
    bool copyServers = true;
    bool copyMods = true;
    bool copyScreenshots = true;
    // Symbolic links to the source's files instead of copies.
    bool symbolicLinks = false;
    // Links file by file instead of one link per top-level entry.
    bool recursiveLink = false;
    // Hard links instead of symbolic ones; only with recursiveLink.
    bool hardLinks = false;
    // World saves are copied, not linked; only with recursiveLink and copySaves.
    bool dontLinkSaves = false;
    bool useClone = false;

    // Whether every copy option (play time included) is on.
    bool allTrue() const;
    // The pattern of the paths left out (relative to the instance folder), empty when nothing is: the
    // game folder's entries of every option that is off, then the extra names.
    QString getSelectedFiltersAsRegex(const QList<QString>& additionalFilters = {}) const;
};
