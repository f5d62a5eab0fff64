#pragma once

#include <QString>

namespace IconUtils {

// Whether files with that suffix (any letter case) are icons.
bool isIconSuffix(const QString& suffix);

// The file-dialog filter of the icon suffixes: "(*.svg *.png ...)".
QString getIconFilter();

// The absolute path of the first icon file in the folder whose base name or file name is the key;
// empty when there is none.
QString findBestIconIn(const QString& folder, const QString& iconKey);

}  // namespace IconUtils
