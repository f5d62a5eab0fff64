#pragma once

#include <QString>

#include <memory>

#include "net/Sink.h"

class PSaveFile;

namespace Net {

// Writes the body into a file through a save file: the target is replaced only when the whole download
// succeeded and passed its validators, and a failed one leaves neither a changed target nor a temporary file.
class FileSink : public Sink {
public:
    explicit FileSink(const QString& filename);
    ~FileSink() override;

    std::expected<InitState, QString> init(QNetworkRequest& request) override;
    std::expected<void, QString> write(const QByteArray& data) override;
    std::expected<void, QString> finalize(QNetworkReply& reply) override;
    void abort() override;
    bool hasLocalData() override;

    QString filename() const { return m_filename; }

protected:
    // Hooks of the cache sink: plain file sinks always transfer and store nothing more.
    virtual std::expected<InitState, QString> initCache(QNetworkRequest&) { return InitState::Running; }
    virtual std::expected<void, QString> finalizeCache(QNetworkReply&) { return {}; }

    bool wroteAnyData() const { return m_wroteAnyData; }

private:
    void dropOutput();

    QString m_filename;
    bool m_wroteAnyData = false;
    std::unique_ptr<PSaveFile> m_output;
};

}  // namespace Net
