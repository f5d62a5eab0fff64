#pragma once

#include <QFile>
#include <QString>

#include "filesystem/PSaveFile.h"

namespace Net {

// Where a download is written until it is complete: a file without a name in the target's folder where
// the system offers that, else one beside the target named after it with a dot and a random suffix,
// registered with the application like a save file's temporary file. commit gives it the target's place
// in one step; anything else removes it. Unlike QSaveFile it does not flush each download to the disk
// first, which made a job of many small files several times slower; the target is still never seen
// half-written.
class DownloadFile : private FS::detail::SavePathRegistration {
public:
    explicit DownloadFile(const QString& target);
    ~DownloadFile();

    bool open();
    qint64 write(const QByteArray& data) { return m_file.write(data); }
    // Replaces the target; on failure the target is left as it was.
    bool commit();
    // Removes what was written.
    void cancelWriting();

    QFileDevice::FileError error() const { return m_file.error(); }
    QString errorString() const { return m_error.isEmpty() ? m_file.errorString() : m_error; }

private:
    bool openNamed();
    bool commitUnnamed();
    bool moveOverTarget(const QString& temporary);
    void closeUnnamed();

    QString m_target;
    QFile m_file;
    QString m_error;
    bool m_unnamed = false;
};

}  // namespace Net
