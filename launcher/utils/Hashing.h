#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

#include "utils/Murmur2.h"

class QIODevice;

// File and data digests as the mod platforms and the metadata service give them.
namespace Hashing {

// The values are stable; the text names are those of the platforms' records.
enum class Algorithm { Md4 = 0, Md5 = 1, Sha1 = 2, Sha256 = 3, Sha512 = 4, Murmur2 = 5, Unknown = 6 };

// "md4", "md5", "sha1", "sha256", "sha512", "murmur2"; "unknown" for anything else.
QString algorithmToString(Algorithm algorithm);
// Compared with letter case; every other text is Unknown.
Algorithm algorithmFromString(const QString& name);

// Asked between blocks of input; true stops the hash, which then gives the empty text.
using StopRequest = std::function<bool()>;

// Lower-case hexadecimal digest; for Murmur2 the CurseForge fingerprint (whitespace skipped, seed 1) as
// unsigned decimal text. The empty text when the input cannot be opened or read to its end, when the
// algorithm is unknown or when stopped. A device that is not open is opened read-only; it is closed afterwards
// in every case, also when the caller had opened it.
QString hash(QIODevice* device, Algorithm algorithm, const StopRequest& stop = {});
QString hash(const QString& fileName, Algorithm algorithm, const StopRequest& stop = {});
QString hash(const QByteArray& data, Algorithm algorithm);

// Murmur2's input from a Qt device, which it does not own. A read asked for after a stop request fails.
class QIODeviceReader : public Murmur2::Reader {
public:
    explicit QIODeviceReader(QIODevice* device, StopRequest stop = {});

    int read(char* buffer, int length) override;
    bool eof() override;
    void goToBeginning() override;
    void close() override;

private:
    QIODevice* m_device;
    StopRequest m_stop;
};

}  // namespace Hashing
