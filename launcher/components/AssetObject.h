#pragma once

#include <QString>
#include <QUrl>

#include "net/Request.h"

// One object of the asset store, kept once under its SHA-1 below "assets/objects/" of the data directory.
struct AssetObject {
    // Hexadecimal SHA-1 as the index gives it. The index reader accepts only 40 hexadecimal digits,
    // so the paths below stay inside the object store.
    QString hash;
    // Bytes; -1 when the index gives none, and then any stored file counts as complete.
    qint64 size = -1;

    // The first two characters of the hash, "/" and the hash.
    QString getRelPath() const;
    // "assets/objects/" and getRelPath(), relative to the data directory.
    QString getLocalPath() const;
    // The resource server's address of the object.
    QUrl getUrl() const;
    QUrl getUrl(const QString& resourceBase) const;

    // A download into getLocalPath(), checked against the hash; null when the stored file is a
    // regular file of the right size (present files are trusted without hashing them).
    Net::Request::Ptr getDownloadAction() const;
    // The same with the resource server's base address given, for callers that plan many objects.
    Net::Request::Ptr getDownloadAction(const QString& resourceBase) const;
};
