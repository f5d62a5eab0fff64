#include "net/ChecksumValidator.h"

namespace Net {

ChecksumValidator::ChecksumValidator(QCryptographicHash::Algorithm algorithm, const QString& expected)
    : m_hash(algorithm), m_expected(QByteArray::fromHex(expected.toLatin1()))
{
}

std::expected<void, QString> ChecksumValidator::validate()
{
    if (m_expected.isEmpty())
        return {};
    const QByteArray actual = m_hash.result();
    if (actual == m_expected)
        return {};
    return std::unexpected(QStringLiteral("Checksum mismatch: expected %1, got %2")
                               .arg(QString::fromLatin1(m_expected.toHex()), QString::fromLatin1(actual.toHex())));
}

}  // namespace Net
