/*
 * Writes a download aside and puts it in the target's place on commit. The order is open, write,
 * commit, and the destructor cancels what was not committed. m_unnamed records which kind of file
 * open obtained and so decides how commit and cancelWriting finish. For a named file, m_file's
 * name marks something still to be removed, so it is cleared once the file has been moved.
 */
#include "net/DownloadFile.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include "filesystem/StdPath.h"
#include "net/platform/UnnamedFile.h"

namespace Net {

namespace {

QString randomSuffix()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString suffix;
    // sizeof counts the terminating zero: 63 - 1 leaves 62 letters, and bounded(62) yields the
    // indexes 0 to 61.
    for (int i = 0; i < 6; i++)
        suffix += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof(letters) - 1))]);
    return suffix;
}

}  // namespace

DownloadFile::DownloadFile(const QString& target) : SavePathRegistration(target), m_target(target) {}

DownloadFile::~DownloadFile()
{
    cancelWriting();
}

bool DownloadFile::open()
{
    const int descriptor = UnnamedFile::create(QFileInfo(m_target).absolutePath());
    // AutoCloseHandle passes the descriptor to m_file; if this open fails, it is still ours and is
    // discarded below.
    if (descriptor >= 0 && m_file.open(descriptor, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        m_unnamed = true;
        if (QFile::exists(m_target))
            UnnamedFile::copyPermissions(m_target, descriptor);
        return true;
    }
    if (descriptor >= 0)
        UnnamedFile::discard(descriptor);
    return openNamed();
}

bool DownloadFile::openNamed()
{
    // A few tries in case another writer picked the same name.
    for (int attempt = 0; attempt < 16; attempt++) {
        m_file.setFileName(m_target + QLatin1Char('.') + randomSuffix());
        // NewOnly fails on a name that is taken, so another writer's file is not overwritten.
        if (m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // The replacement keeps the permissions of the file it replaces.
            if (QFile::exists(m_target))
                m_file.setPermissions(QFile::permissions(m_target));
            return true;
        }
        // Only a taken name is worth another try; other causes, such as a missing folder, would
        // fail again.
        if (m_file.error() != QFileDevice::OpenError || !QFile::exists(m_file.fileName()))
            return false;
    }
    return false;
}

bool DownloadFile::commit()
{
    if (!m_file.isOpen())
        return false;
    if (m_unnamed)
        return commitUnnamed();
    // Closing writes out what is still buffered, so the error is checked only afterwards.
    m_file.close();
    if (m_file.error() != QFileDevice::NoError) {
        cancelWriting();
        return false;
    }
    return moveOverTarget(m_file.fileName());
}

bool DownloadFile::commitUnnamed()
{
    // Buffered data must reach the descriptor before the file gets a name, or others could see it
    // incomplete.
    if (!m_file.flush()) {
        cancelWriting();
        return false;
    }
    const int descriptor = m_file.handle();
    bool exists = false;
    // Naming succeeds only while the target is free; exists tells a taken name from other
    // failures.
    if (UnnamedFile::name(descriptor, m_target, &exists, &m_error)) {
        closeUnnamed();
        return true;
    }
    if (!exists) {
        cancelWriting();
        return false;
    }
    // A file is there already: the new one gets a temporary name beside it and then takes its place.
    for (int attempt = 0; attempt < 16; attempt++) {
        const QString temporary = m_target + QLatin1Char('.') + randomSuffix();
        if (UnnamedFile::name(descriptor, temporary, &exists, &m_error)) {
            closeUnnamed();
            return moveOverTarget(temporary);
        }
        if (!exists)
            break;
    }
    cancelWriting();
    return false;
}

bool DownloadFile::moveOverTarget(const QString& temporary)
{
    std::error_code error;
    // Both names are in one folder, so this is a plain rename that replaces the target in one
    // step.
    std::filesystem::rename(FS::toStdPath(temporary), FS::toStdPath(m_target), error);
    if (!error) {
        m_file.setFileName(QString());
        return true;
    }
    m_error = FS::errorText(error);
    QFile::remove(temporary);
    m_file.setFileName(QString());
    return false;
}

void DownloadFile::closeUnnamed()
{
    m_file.close();
    m_unnamed = false;
}

void DownloadFile::cancelWriting()
{
    if (m_unnamed) {
        // Without a name the file is gone once it is closed.
        closeUnnamed();
        return;
    }
    // No name means nothing was opened or it was already moved or removed, so repeated calls do no
    // harm.
    if (m_file.fileName().isEmpty())
        return;
    m_file.close();
    m_file.remove();
    m_file.setFileName(QString());
}

}  // namespace Net
