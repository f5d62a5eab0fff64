/*
 * Settles the folder name for a runtime and runs the steps of its download. Stages run one after
 * another: the success callback given to runStage can start the next one the same way, while the
 * failure of a stage fails the whole task.
 */
#include "java/RuntimeDownloadTask.h"

#include "filesystem/Paths.h"
#include "net/ChecksumValidator.h"

#include <QCoreApplication>

namespace Java {

std::expected<QString, QString> runtimeFolder(const QString& javaDir, const QString& name)
{
    // Joined unchecked, ".." would name the parent of javaDir and "a/b" a folder two levels down.
    // The backslash is refused on every platform, not just where it separates folders.
    const bool plain = !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(QLatin1Char('/')) &&
                       !name.contains(QLatin1Char('\\'));
    if (!plain)
        return std::unexpected(QCoreApplication::translate("Java", "The Java runtime name \"%1\" is not a plain folder name.").arg(name));
    return FS::PathCombine(javaDir, name);
}

RuntimeDownloadTask::RuntimeDownloadTask(QUrl url, QString finalPath, QString checksumType, QString checksumHash)
    : Task(true),
      m_url(std::move(url)),
      m_finalPath(std::move(finalPath)),
      m_checksumType(std::move(checksumType)),
      m_checksumHash(std::move(checksumHash))
{
}

void RuntimeDownloadTask::addChecksum(Net::Request& request)
{
    if (m_checksumType.isEmpty() || m_checksumHash.isEmpty()) {
        logWarning(tr("The Java runtime at %1 has no checksum, so its download is not checked.").arg(m_url.toString()));
        return;
    }
    // The comparison is exact: any other type, "SHA256" in capitals included, is checked as SHA-1.
    const auto algorithm = m_checksumType == QLatin1String("sha256") ? QCryptographicHash::Sha256 : QCryptographicHash::Sha1;
    request.addValidator(new Net::ChecksumValidator(algorithm, m_checksumHash));
}

void RuntimeDownloadTask::runStage(const Task::Ptr& stage, std::function<void()> onSucceeded)
{
    m_stage = stage;
    // Connected before the start, so that a stage which ends at once is still heard.
    connect(stage.get(), &Task::failed, this, &RuntimeDownloadTask::emitFailed);
    connect(stage.get(), &Task::succeeded, this, std::move(onSucceeded));
    relayProgressOf(stage.get());
    stage->start();
}

}  // namespace Java
