#pragma once

#include <QCryptographicHash>

#include "net/Validator.h"
#include "utils/Digest.h"

namespace Net {

// Hashes the body; with an expected digest it fails the download when the digests differ.
class ChecksumValidator : public Validator {
public:
    // expected: hexadecimal text in either case (other characters are skipped); empty expects nothing.
    explicit ChecksumValidator(QCryptographicHash::Algorithm algorithm, const QString& expected = {});
    // The check of a platform's digest ("md4", "md5", "sha1", "sha256", "sha512", as the file records
    // name it); null for an empty digest and for a name without a check, such as the CurseForge fingerprint.
    static ChecksumValidator* forDigest(const QString& hashType, const QString& hash);

    void init() override { m_hash.reset(); }
    // On the thread of the download, as the data comes: OpenSSL's digests keep that short.
    void write(const QByteArray& data) override { m_hash.add(data); }
    void abort() override { m_hash.reset(); }
    std::expected<void, QString> validate() override;

    // The digest of what was seen since init, raw bytes.
    QByteArray result() const { return m_hash.result(); }

private:
    Hashing::Digest m_hash;
    QByteArray m_expected;
};

}  // namespace Net
