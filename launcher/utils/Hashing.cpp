#include "utils/Hashing.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDebug>
#include <QFile>
#include <QIODevice>

#include <openssl/evp.h>

#include <array>
#include <memory>
#include <optional>

namespace Hashing {

namespace {

constexpr std::array algorithmNames{"md4", "md5", "sha1", "sha256", "sha512", "murmur2"};

// Large enough to make read calls cheap, small enough to stay in the core's cache while it is hashed.
constexpr qint64 digestBlockSize = 256 * 1024;
constexpr int murmurBufferSize = 4 * 1024 * 1024;

bool isWhitespace(char byte)
{
    return byte == '\t' || byte == '\n' || byte == '\r' || byte == ' ';
}

// A running digest: OpenSSL's for the algorithms it offers by default (several times faster than Qt's
// portable code for SHA-512), Qt's for MD4, which OpenSSL keeps in its legacy provider.
class Digest {
public:
    explicit Digest(Algorithm algorithm)
    {
        const EVP_MD* type = openSslType(algorithm);
        if (type && m_context && EVP_DigestInit_ex(m_context.get(), type, nullptr) == 1)
            return;
        m_context.reset();
        m_fallback.emplace(qtType(algorithm));
    }

    bool add(const char* data, qint64 length)
    {
        if (m_fallback) {
            m_fallback->addData(QByteArrayView(data, length));
            return true;
        }
        return EVP_DigestUpdate(m_context.get(), data, static_cast<std::size_t>(length)) == 1;
    }

    // Empty when OpenSSL could not finish it.
    QByteArray result()
    {
        if (m_fallback)
            return m_fallback->result();
        QByteArray digest(EVP_MAX_MD_SIZE, Qt::Uninitialized);
        unsigned int length = 0;
        if (EVP_DigestFinal_ex(m_context.get(), reinterpret_cast<unsigned char*>(digest.data()), &length) != 1)
            return {};
        digest.truncate(length);
        return digest;
    }

private:
    static const EVP_MD* openSslType(Algorithm algorithm)
    {
        switch (algorithm) {
            case Algorithm::Md5:
                return EVP_md5();
            case Algorithm::Sha1:
                return EVP_sha1();
            case Algorithm::Sha256:
                return EVP_sha256();
            case Algorithm::Sha512:
                return EVP_sha512();
            default:
                return nullptr;
        }
    }

    static QCryptographicHash::Algorithm qtType(Algorithm algorithm)
    {
        switch (algorithm) {
            case Algorithm::Md4:
                return QCryptographicHash::Md4;
            case Algorithm::Md5:
                return QCryptographicHash::Md5;
            case Algorithm::Sha1:
                return QCryptographicHash::Sha1;
            case Algorithm::Sha256:
                return QCryptographicHash::Sha256;
            default:
                return QCryptographicHash::Sha512;
        }
    }

    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> m_context{EVP_MD_CTX_new(), &EVP_MD_CTX_free};
    std::optional<QCryptographicHash> m_fallback;
};

// Hashes an open device. Empty when a read fails, when the reads stop short of the end or on a stop request.
QString digestOf(QIODevice* device, Algorithm algorithm, const StopRequest& stop)
{
    if (algorithm == Algorithm::Murmur2) {
        QIODeviceReader reader(device, stop);
        const auto fingerprint = Murmur2::hash(&reader, murmurBufferSize, isWhitespace);
        return fingerprint ? QString::number(*fingerprint) : QString();
    }
    Digest digest(algorithm);
    QByteArray buffer(digestBlockSize, Qt::Uninitialized);
    while (!(stop && stop())) {
        const qint64 length = device->read(buffer.data(), buffer.size());
        if (length > 0) {
            if (!digest.add(buffer.constData(), length))
                return {};
            continue;
        }
        if (length < 0 || !device->atEnd())
            return {};
        return QString::fromLatin1(digest.result().toHex());
    }
    return {};
}

}  // namespace

QString algorithmToString(Algorithm algorithm)
{
    const auto index = static_cast<std::size_t>(algorithm);
    return index < algorithmNames.size() ? QString::fromLatin1(algorithmNames[index]) : QStringLiteral("unknown");
}

Algorithm algorithmFromString(const QString& name)
{
    for (std::size_t index = 0; index < algorithmNames.size(); ++index)
        if (name == QLatin1String(algorithmNames[index]))
            return static_cast<Algorithm>(index);
    return Algorithm::Unknown;
}

QString hash(QIODevice* device, Algorithm algorithm, const StopRequest& stop)
{
    if (!device->isOpen() && !device->open(QIODevice::ReadOnly))
        return {};
    QString result;
    if (algorithm != Algorithm::Unknown) {
        result = digestOf(device, algorithm, stop);
        if (result.isEmpty() && !(stop && stop()))
            qCritical() << "Failed to read JAR to create hash!";
    }
    device->close();
    return result;
}

QString hash(const QString& fileName, Algorithm algorithm, const StopRequest& stop)
{
    QFile file(fileName);
    // Unbuffered: the blocks go straight into our buffer instead of through Qt's.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    return hash(&file, algorithm, stop);
}

QString hash(const QByteArray& data, Algorithm algorithm)
{
    QBuffer buffer;
    buffer.setData(data);
    return hash(&buffer, algorithm);
}

QIODeviceReader::QIODeviceReader(QIODevice* device, StopRequest stop) : m_device(device), m_stop(std::move(stop)) {}

int QIODeviceReader::read(char* buffer, int length)
{
    if (m_stop && m_stop())
        return -1;
    return static_cast<int>(m_device->read(buffer, length));
}

bool QIODeviceReader::eof()
{
    return m_device->atEnd();
}

void QIODeviceReader::goToBeginning()
{
    m_device->seek(0);
}

void QIODeviceReader::close()
{
    m_device->close();
}

}  // namespace Hashing
