#pragma once

#include <QIcon>
#include <QString>

// One picture source of an icon entry: a loaded picture with the file it came from, or a name the current
// icon theme draws.
struct IconSource {
    QIcon picture;
    QString themeName;
    QString filePath;

    bool present() const { return !picture.isNull() || !themeName.isEmpty(); }
};
