#pragma once

#include <QString>

namespace ResourceDownload {

// What a kind of resource tells the shared download page code.
struct ResourceDescriptor {
    // Empty: no help.
    QString helpPage;
    // Translated, as in "Select %1 for download".
    QString singularName;
    // Translated, as in "Search for %1...".
    QString pluralName;
    // The kind has the search filter.
    bool hasFilter = false;
    // Downloads of the kind get a metadata file unless the user turned them off.
    bool writesMetadata = false;
};

}  // namespace ResourceDownload
