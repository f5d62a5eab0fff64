#pragma once

#include <QString>

#include <memory>

// What the download cache index knows of one downloaded file: where it lives, its content checksum,
// the validators the server sent with it and how long it stays fresh.
struct MetaEntry {
    using Ptr = std::shared_ptr<MetaEntry>;

    // The file's path: the base folder joined with the relative path.
    QString getFullPath() const;

    QString baseId;
    // Filled when the entry is handed out; never stored in the index file.
    QString basePath;
    // Key of the entry within its base.
    QString relativePath;
    // Lower-case hexadecimal MD5 of the content.
    QString md5sum;
    QString etag;
    // Modification time of the file when last checked or written, milliseconds since the epoch (UTC).
    qint64 localChangedTimestamp = 0;
    // The server's last-modified text, verbatim.
    QString remoteChangedTimestamp;
    // Seconds.
    qint64 currentAge = 0;
    qint64 maxAge = 0;
    // Seconds since the epoch.
    qint64 lastRefresh = 0;
    bool eternal = false;
    // The file must be (re)downloaded before it is used.
    bool stale = true;
};
