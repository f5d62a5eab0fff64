#pragma once

#include <QByteArray>
#include <QString>

#include <expected>
#include <functional>
#include <utility>

#include "net/ByteArraySink.h"
#include "net/Request.h"

// Remote calls with typed results: the caller describes the request and gives a parse function that
// turns the body into a T or an error message; a parse error fails the request with that message.
namespace Net::RPC {

// Collects the body and parses it when the transfer has ended; the result keeps its earlier value
// when a validator or the parse function fails.
template <typename T>
class Sink : public ByteArraySink {
public:
    using ParseFunc = std::function<std::expected<T, QString>(const QByteArray&)>;

    explicit Sink(ParseFunc parse) : m_parse(std::move(parse)) {}

    std::expected<void, QString> finalize(QNetworkReply&) override
    {
        if (auto valid = validateAll(); !valid)
            return valid;
        auto parsed = m_parse(m_output);
        if (!parsed)
            return std::unexpected(parsed.error());
        m_result = std::move(*parsed);
        return {};
    }

    // Lives as long as the sink.
    T* result() { return &m_result; }

private:
    T m_result{};
    ParseFunc m_parse;
};

// The request, retried when rate-limited and with the API headers of its host, and the result its
// sink fills. Both null when the address is invalid or there is no parse function.
template <typename T>
std::pair<Request::Ptr, T*> make(const std::pair<Request::Spec, typename Sink<T>::ParseFunc>& call)
{
    auto [spec, parse] = call;
    if (!spec.url.isValid() || !parse)
        return {nullptr, nullptr};
    spec.options |= Request::Option::AutoRetry;
    spec.options |= Request::Option::ApiHeaders;
    auto request = Request::makeCustomRequest(spec);
    auto* sink = new Sink<T>(std::move(parse));
    request->setSink(sink);
    return {request, sink->result()};
}

}  // namespace Net::RPC
