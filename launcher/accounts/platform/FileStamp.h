#pragma once

#include <QString>
#include <QtGlobal>

namespace Accounts::Platform {

// What tells that a file changed: its modification time, size and identity. Read with one call to the
// system, without the local-time work that the file's date as a QDateTime costs.
struct FileStamp {
    qint64 modifiedNs = 0;
    qint64 size = -1;
    quint64 device = 0;
    quint64 inode = 0;

    bool operator==(const FileStamp&) const = default;
};

// The default stamp for a path where no file can be read.
FileStamp fileStamp(const QString& path);

}  // namespace Accounts::Platform
