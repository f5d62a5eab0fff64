#pragma once

#include "net/Sink.h"

namespace Net {

// Collects the body in memory.
class ByteArraySink : public Sink {
public:
    ByteArraySink() = default;

    std::expected<InitState, QString> init(QNetworkRequest& request) override;
    std::expected<void, QString> write(const QByteArray& data) override;
    std::expected<void, QString> finalize(QNetworkReply& reply) override;
    void abort() override { abortAllValidators(); }
    bool hasLocalData() override { return false; }

    // Lives as long as the sink.
    QByteArray* output() { return &m_output; }

protected:
    QByteArray m_output;
};

}  // namespace Net
