#pragma once

#include "net/HeaderProxy.h"

namespace Net {

// Adds the same headers to every request.
class RawHeaderProxy : public HeaderProxy {
public:
    explicit RawHeaderProxy(QList<HeaderPair> headers) : m_headers(std::move(headers)) {}

    QList<HeaderPair> headers(const QNetworkRequest&) const override { return m_headers; }

private:
    QList<HeaderPair> m_headers;
};

}  // namespace Net
