#pragma once

#include <QString>

#include <memory>

#include "net/Sink.h"

namespace Net {

class DownloadFile;

// Writes the body into a file through a temporary file beside it (small bodies are kept in memory
// until they are complete): the target is replaced only when the whole download
// succeeded and passed its validators, and a failed one leaves neither a changed target nor a temporary file.
class FileSink : public Sink {
public:
    explicit FileSink(const QString& filename);
    ~FileSink() override;

    std::expected<InitState, QString> init(QNetworkRequest& request) override;
    std::expected<void, QString> write(const QByteArray& data) override;
    std::expected<void, QString> finalize(QNetworkReply& reply) override;
    void finalizeAsync(QNetworkReply& reply, std::function<void(std::expected<void, QString>)> done) override;
    void abort() override;
    bool hasLocalData() override;

    QString filename() const { return m_filename; }

    // Bodies up to this size stay in memory until the download is complete and are then written in
    // one go on the thread pool; larger ones go to the temporary file as they arrive.
    static constexpr qsizetype maxBufferedBody = 1024 * 1024;

protected:
    // Hooks of the cache sink: plain file sinks always transfer and store nothing more.
    virtual std::expected<InitState, QString> initCache(QNetworkRequest&) { return InitState::Running; }
    virtual std::expected<void, QString> finalizeCache(QNetworkReply&) { return {}; }

    bool wroteAnyData() const { return m_wroteAnyData; }

private:
    struct PendingWrite;

    void dropOutput();
    std::expected<void, QString> openOutput();
    std::unexpected<QString> writeFailed(const QString& reason);
    // Whether the reply brings a body that takes the target's place.
    bool replacesTarget(QNetworkReply& reply) const;

    QString m_filename;
    bool m_wroteAnyData = false;
    bool m_writeFailed = false;
    QByteArray m_buffer;
    std::unique_ptr<DownloadFile> m_output;
    std::shared_ptr<PendingWrite> m_pendingWrite;
};

}  // namespace Net
