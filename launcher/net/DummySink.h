#pragma once

#include "net/Sink.h"

namespace Net {

// Throws the body away: for requests whose success is all that matters.
class DummySink : public Sink {
public:
    std::expected<InitState, QString> init(QNetworkRequest&) override { return InitState::Running; }
    std::expected<void, QString> write(const QByteArray&) override { return {}; }
    std::expected<void, QString> finalize(QNetworkReply&) override { return {}; }
    void abort() override {}
    bool hasLocalData() override { return false; }
};

}  // namespace Net
