/*
 * Keeps the buffer and the validators in step, so that each init starts again with an empty body
 * and the checks run once it is complete.
 */
#include "net/ByteArraySink.h"

namespace Net {

std::expected<Sink::InitState, QString> ByteArraySink::init(QNetworkRequest&)
{
    m_output.clear();
    initAllValidators();
    return InitState::Running;
}

std::expected<void, QString> ByteArraySink::write(const QByteArray& data)
{
    m_output.append(data);
    writeAllValidators(data);
    return {};
}

std::expected<void, QString> ByteArraySink::finalize(QNetworkReply&)
{
    return validateAll();
}

}  // namespace Net
