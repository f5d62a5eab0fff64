/*
 * Checks a body against an expected digest, fed piece by piece through the header's write. The
 * expected text is decoded to raw bytes once, and the comparison is made on bytes. forDigest adds
 * the step from a platform's name for the algorithm to Qt's.
 */
#include "net/ChecksumValidator.h"

#include "utils/Hashing.h"

#include <optional>

namespace Net {

namespace {

std::optional<QCryptographicHash::Algorithm> qtAlgorithm(const QString& name)
{
    switch (Hashing::algorithmFromString(name)) {
        case Hashing::Algorithm::Md4:
            return QCryptographicHash::Md4;
        case Hashing::Algorithm::Md5:
            return QCryptographicHash::Md5;
        case Hashing::Algorithm::Sha1:
            return QCryptographicHash::Sha1;
        case Hashing::Algorithm::Sha256:
            return QCryptographicHash::Sha256;
        case Hashing::Algorithm::Sha512:
            return QCryptographicHash::Sha512;
        default:
            return std::nullopt;
    }
}

}  // namespace

// The result may be null, so callers test it before use.
ChecksumValidator* ChecksumValidator::forDigest(const QString& hashType, const QString& hash)
{
    const auto algorithm = qtAlgorithm(hashType);
    if (!algorithm || hash.isEmpty())
        return nullptr;
    return new ChecksumValidator(*algorithm, hash);
}

// "ABCD" and "abcd" both become the two bytes AB CD, so case plays no part in the comparison.
ChecksumValidator::ChecksumValidator(QCryptographicHash::Algorithm algorithm, const QString& expected)
    : m_hash(algorithm), m_expected(QByteArray::fromHex(expected.toLatin1()))
{
}

std::expected<void, QString> ChecksumValidator::validate()
{
    // Nothing was expected, so the body passes and the object serves only for result().
    if (m_expected.isEmpty())
        return {};
    const QByteArray actual = m_hash.result();
    if (actual == m_expected)
        return {};
    return std::unexpected(QStringLiteral("Checksum mismatch: expected %1, got %2")
                               .arg(QString::fromLatin1(m_expected.toHex()), QString::fromLatin1(actual.toHex())));
}

}  // namespace Net
