#include "net/FileSink.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThreadPool>

#include "filesystem/Paths.h"
#include "net/DownloadFile.h"
#include "net/NetLogging.h"

namespace Net {

namespace {

std::unexpected<QString> logged(const QString& message)
{
    qCCritical(taskNetLogC).noquote() << message;
    return std::unexpected(message);
}

// A whole body through a temporary file that then replaces the target; safe on any thread.
std::expected<void, QString> writeWhole(const QString& target, const QByteArray& data)
{
    DownloadFile file(target);
    if (!file.open())
        return std::unexpected(QStringLiteral("Could not open %1 for writing: %2").arg(target, file.errorString()));
    if (file.write(data) != data.size())
        return std::unexpected(QStringLiteral("Failed writing into %1: %2").arg(target, file.errorString()));
    if (!file.commit())
        return std::unexpected(QStringLiteral("Failed to commit changes to %1: %2").arg(target, file.errorString()));
    return {};
}

}  // namespace

// The answer of a write on the thread pool; dropped when the sink lets go of it first.
struct FileSink::PendingWrite {
    std::function<void(std::expected<void, QString>)> done;
};

FileSink::FileSink(const QString& filename) : m_filename(filename) {}

FileSink::~FileSink() = default;

void FileSink::dropOutput()
{
    // Its temporary file and registration go with it, unless it was committed.
    m_output.reset();
    m_buffer.clear();
}

std::expected<Sink::InitState, QString> FileSink::init(QNetworkRequest& request)
{
    auto cacheState = initCache(request);
    if (!cacheState || *cacheState == InitState::Succeeded)
        return cacheState;

    if (!FS::ensureFilePathExists(m_filename)) {
        qCCritical(taskNetLogC).noquote() << "Could not create folder for " + m_filename;
        return std::unexpected(QStringLiteral("Could not create folder"));
    }

    // A body the network layer unpacks itself arrives without its announced length, so one cut short
    // would pass for complete: what is stored comes as it lies on the server.
    request.setRawHeader("Accept-Encoding", "identity");
    m_wroteAnyData = false;
    m_writeFailed = false;
    m_pendingWrite.reset();
    dropOutput();
    initAllValidators();
    return InitState::Running;
}

std::expected<void, QString> FileSink::openOutput()
{
    m_output = std::make_unique<DownloadFile>(m_filename);
    if (m_output->open())
        return {};
    const QString message = QStringLiteral("Could not open %1 for writing: %2").arg(m_filename, m_output->errorString());
    dropOutput();
    return logged(message);
}

std::expected<void, QString> FileSink::write(const QByteArray& data)
{
    writeAllValidators(data);
    if (m_writeFailed)
        return writeFailed(QStringLiteral("Validators failed"));
    if (!m_output && m_buffer.size() + data.size() <= maxBufferedBody) {
        m_buffer.append(data);
        m_wroteAnyData = true;
        return {};
    }
    if (!m_output) {
        // Too large to keep in memory: the rest goes to the temporary file as it arrives.
        const QByteArray received = std::exchange(m_buffer, {});
        if (auto opened = openOutput(); !opened) {
            m_writeFailed = true;
            m_wroteAnyData = false;
            return opened;
        }
        if (m_output->write(received) != received.size())
            return writeFailed(m_output->errorString());
    }
    if (m_output->write(data) != data.size())
        return writeFailed(m_output->error() != QFileDevice::NoError ? m_output->errorString() : QStringLiteral("Validators failed"));
    m_wroteAnyData = true;
    return {};
}

std::unexpected<QString> FileSink::writeFailed(const QString& reason)
{
    dropOutput();
    m_wroteAnyData = false;
    m_writeFailed = true;
    return logged(QStringLiteral("Failed writing into %1: %2").arg(m_filename, reason));
}

bool FileSink::replacesTarget(QNetworkReply& reply) const
{
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status == 200 || status == 203 || m_wroteAnyData;
}

std::expected<void, QString> FileSink::finalize(QNetworkReply& reply)
{
    if (replacesTarget(reply)) {
        if (auto valid = validateAll(); !valid)
            return valid;
        if (m_output) {
            if (!m_output->commit()) {
                const QString message = QStringLiteral("Failed to commit changes to %1: %2").arg(m_filename, m_output->errorString());
                dropOutput();
                return logged(message);
            }
        } else if (auto written = writeWhole(m_filename, m_buffer); !written) {
            dropOutput();
            return logged(written.error());
        }
    }
    // A reply without a body (a 304 answer) leaves the target as it was.
    dropOutput();
    return finalizeCache(reply);
}

void FileSink::finalizeAsync(QNetworkReply& reply, std::function<void(std::expected<void, QString>)> done)
{
    if (m_output || !replacesTarget(reply)) {
        done(finalize(reply));
        return;
    }
    if (auto valid = validateAll(); !valid) {
        done(valid);
        return;
    }

    // A small download is written on the thread pool, so that a job of many small files does not wait
    // for each file's creation on the event loop. The answer comes back through the application object,
    // which waits for the pool's work when it goes.
    QPointer<QNetworkReply> replyGuard(&reply);
    auto pending = std::make_shared<PendingWrite>();
    pending->done = [this, replyGuard, done](std::expected<void, QString> written) {
        m_pendingWrite.reset();
        if (!written) {
            done(logged(written.error()));
            return;
        }
        if (!replyGuard) {
            done(std::unexpected(QStringLiteral("The download of %1 ended before it was stored").arg(m_filename)));
            return;
        }
        done(finalizeCache(*replyGuard));
    };
    m_pendingWrite = pending;
    std::weak_ptr<PendingWrite> answer = pending;
    QThreadPool::globalInstance()->start([target = m_filename, data = std::exchange(m_buffer, {}), answer] {
        auto written = writeWhole(target, data);
        // Gone only while the program ends, when nobody waits for the answer any more.
        auto* application = QCoreApplication::instance();
        if (!application)
            return;
        QMetaObject::invokeMethod(
            application,
            [answer, written = std::move(written)] {
                if (auto pending = answer.lock())
                    pending->done(written);
            },
            Qt::QueuedConnection);
    });
}

void FileSink::abort()
{
    // A write already on its way finishes, but nobody hears of it.
    m_pendingWrite.reset();
    dropOutput();
    abortAllValidators();
}

bool FileSink::hasLocalData()
{
    const QFileInfo info(m_filename);
    return info.exists() && info.size() > 0;
}

}  // namespace Net
