#pragma once

#include <QByteArray>
#include <QCryptographicHash>

#include <memory>
#include <optional>

#include "utils/Hashing.h"

struct evp_md_ctx_st;

namespace Hashing {

// A running digest: OpenSSL's for the algorithms it offers by default (several times faster than Qt's
// portable code for SHA-512), Qt's for the others (MD4, which OpenSSL keeps in its legacy provider).
class Digest {
public:
    explicit Digest(QCryptographicHash::Algorithm algorithm);
    // The Murmur2 fingerprint is no digest: Unknown and Murmur2 hash with SHA-512.
    explicit Digest(Algorithm algorithm);
    ~Digest();
    Digest(const Digest&) = delete;
    Digest& operator=(const Digest&) = delete;

    // Starts again from no data.
    void reset();
    bool add(const char* data, qint64 length);
    bool add(const QByteArray& data) { return add(data.constData(), data.size()); }
    // The raw digest of what was added since the start; the same on every call until more is added.
    // Empty when OpenSSL could not finish it.
    QByteArray result() const;

private:
    QCryptographicHash::Algorithm m_algorithm;
    std::unique_ptr<evp_md_ctx_st, void (*)(evp_md_ctx_st*)> m_context;
    std::optional<QCryptographicHash> m_fallback;
    mutable std::optional<QByteArray> m_result;
};

}  // namespace Hashing
