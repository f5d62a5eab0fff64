#include "net/FileSink.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkReply>

#include "filesystem/PSaveFile.h"
#include "net/NetLogging.h"

namespace Net {

namespace {

bool ensureFilePathExists(const QString& filename)
{
    return QDir().mkpath(QFileInfo(filename).absolutePath());
}

std::unexpected<QString> logged(const QString& message)
{
    qCCritical(taskNetLogC).noquote() << message;
    return std::unexpected(message);
}

}  // namespace

FileSink::FileSink(const QString& filename) : m_filename(filename) {}

FileSink::~FileSink() = default;

void FileSink::dropOutput()
{
    if (!m_output)
        return;
    // Destroying an uncommitted save file removes its temporary file and its registration.
    m_output->cancelWriting();
    m_output.reset();
}

std::expected<Sink::InitState, QString> FileSink::init(QNetworkRequest& request)
{
    auto cacheState = initCache(request);
    if (!cacheState || *cacheState == InitState::Succeeded)
        return cacheState;

    if (!ensureFilePathExists(m_filename)) {
        qCCritical(taskNetLogC).noquote() << "Could not create folder for " + m_filename;
        return std::unexpected(QStringLiteral("Could not create folder"));
    }

    m_wroteAnyData = false;
    dropOutput();
    m_output = std::make_unique<PSaveFile>(m_filename);
    if (!m_output->open(QIODevice::WriteOnly)) {
        const QString message = QStringLiteral("Could not open %1 for writing: %2").arg(m_filename, m_output->errorString());
        m_output.reset();
        return logged(message);
    }
    initAllValidators();
    return InitState::Running;
}

std::expected<void, QString> FileSink::write(const QByteArray& data)
{
    writeAllValidators(data);
    if (m_output && m_output->write(data) == data.size()) {
        m_wroteAnyData = true;
        return {};
    }
    const QString reason =
        m_output && m_output->error() != QFileDevice::NoError ? m_output->errorString() : QStringLiteral("Validators failed");
    dropOutput();
    m_wroteAnyData = false;
    return logged(QStringLiteral("Failed writing into %1: %2").arg(m_filename, reason));
}

std::expected<void, QString> FileSink::finalize(QNetworkReply& reply)
{
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 200 || status == 203 || m_wroteAnyData) {
        if (auto valid = validateAll(); !valid)
            return valid;
        if (!m_output || !m_output->commit()) {
            const QString message =
                QStringLiteral("Failed to commit changes to %1: %2").arg(m_filename, m_output ? m_output->errorString() : QString());
            dropOutput();
            return logged(message);
        }
    }
    // A reply without a body (a 304 answer) leaves the target as it was.
    dropOutput();
    return finalizeCache(reply);
}

void FileSink::abort()
{
    dropOutput();
    abortAllValidators();
}

bool FileSink::hasLocalData()
{
    const QFileInfo info(m_filename);
    return info.exists() && info.size() > 0;
}

}  // namespace Net
