#pragma once

#include <QString>
#include <QStringList>

namespace IconUtils {

// The suffixes of icon files, lower case and without dots.
extern const QStringList g_validIconExtensions;

// Whether files with exactly that suffix are icons; "PNG" and ".png" are not.
bool isIconSuffix(const QString& suffix);

// The file-dialog filter of the icon suffixes: "(*.svg *.png ...)".
QString getIconFilter();

// The absolute path of the first icon file in the folder whose complete base name or file name is the key;
// empty when there is none.
QString findBestIconIn(const QString& folder, const QString& iconKey);

}  // namespace IconUtils
