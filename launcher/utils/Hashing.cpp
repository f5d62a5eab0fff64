/*
 * Turns a device, a file or a byte array into digest text. The file and byte-array forms wrap
 * their input in a Qt device and go through the device form, which opens it if needed, has
 * digestOf read it and then closes it. Murmur2 pulls its input through a QIODeviceReader, while
 * the other algorithms are fed to a Digest block by block. Failures and stop requests both come
 * back as an empty text.
 */
#include "utils/Hashing.h"

#include "utils/Digest.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDebug>
#include <QFile>
#include <QIODevice>

#include <array>
#include <memory>
#include <optional>

namespace Hashing {

namespace {

// The position of each name is its Algorithm value, so the order must follow the enum. Unknown is
// 6, one past the last index, and so has no name here.
constexpr std::array algorithmNames{"md4", "md5", "sha1", "sha256", "sha512", "murmur2"};

// Large enough to make read calls cheap, small enough to stay in the core's cache while it is hashed.
constexpr qint64 digestBlockSize = 256 * 1024;
constexpr int murmurBufferSize = 4 * 1024 * 1024;

bool isWhitespace(char byte)
{
    return byte == '\t' || byte == '\n' || byte == '\r' || byte == ' ';
}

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
    // Asked before each read, also the one that finds the end, so a late request still discards
    // the digest.
    while (!(stop && stop())) {
        const qint64 length = device->read(buffer.data(), buffer.size());
        if (length > 0) {
            if (!digest.add(buffer.constData(), length))
                return {};
            continue;
        }
        // A read of 0 bytes counts as success only at the device's end; an empty input therefore
        // gets the digest of no bytes.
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
        // The request is asked again here so that a wanted stop is not logged as a failure.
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
    // The cast loses nothing, as a read returns at most length bytes.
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
