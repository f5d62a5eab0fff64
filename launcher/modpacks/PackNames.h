#pragma once

#include <QString>

// The names the ATLauncher and FTB installers derive from a pack's name for addresses and file names.
namespace PackNames {

// The ASCII letters and digits of the name, in their order: everything else goes, unpaired surrogates
// and separators too, so the result can name nothing but one plain file or path segment.
QString plain(const QString& name);
// The pack's logo file: plain, lower-cased, with ".png".
QString logoFileName(const QString& name);

}  // namespace PackNames
