/*
 * Computes a digest step by step, through either an OpenSSL context or a Qt hash. The constructor
 * calls reset, which prepares OpenSSL if it can and the Qt hash otherwise; add and result use the
 * Qt hash whenever m_fallback holds one. The finished digest is cached until the next add or
 * reset.
 */
#include "utils/Digest.h"

#include <openssl/evp.h>

namespace Hashing {

namespace {

const EVP_MD* openSslType(QCryptographicHash::Algorithm algorithm)
{
    switch (algorithm) {
        case QCryptographicHash::Md5:
            return EVP_md5();
        case QCryptographicHash::Sha1:
            return EVP_sha1();
        case QCryptographicHash::Sha256:
            return EVP_sha256();
        case QCryptographicHash::Sha512:
            return EVP_sha512();
        // Null tells reset to use Qt, so an algorithm without a case here still works.
        default:
            return nullptr;
    }
}

QCryptographicHash::Algorithm qtType(Algorithm algorithm)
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

}  // namespace

Digest::Digest(QCryptographicHash::Algorithm algorithm) : m_algorithm(algorithm), m_context(nullptr, &EVP_MD_CTX_free)
{
    reset();
}

Digest::Digest(Algorithm algorithm) : Digest(qtType(algorithm)) {}

Digest::~Digest() = default;

void Digest::reset()
{
    m_result.reset();
    if (const EVP_MD* type = openSslType(m_algorithm)) {
        // The context is allocated once and initialised again on later resets.
        if (!m_context)
            m_context.reset(EVP_MD_CTX_new());
        if (m_context && EVP_DigestInit_ex(m_context.get(), type, nullptr) == 1)
            return;
    }
    // Reached when OpenSSL has no type for the algorithm, or when allocating or initialising the
    // context failed.
    m_context.reset();
    if (m_fallback)
        m_fallback->reset();
    else
        m_fallback.emplace(m_algorithm);
}

bool Digest::add(const char* data, qint64 length)
{
    // The cached digest no longer matches once data is added, so it is dropped first.
    m_result.reset();
    if (m_fallback) {
        m_fallback->addData(QByteArrayView(data, length));
        return true;
    }
    return EVP_DigestUpdate(m_context.get(), data, static_cast<std::size_t>(length)) == 1;
}

QByteArray Digest::result() const
{
    if (m_result)
        return *m_result;
    if (m_fallback)
        return *(m_result = m_fallback->result());
    // Finishing ends OpenSSL's context, so a copy finishes and later data still goes to the original.
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> copy(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // The buffer has room for the longest digest and is uninitialised, so it must be cut to the
    // reported length, 32 bytes for SHA-256.
    QByteArray digest(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int length = 0;
    // A failure returns before anything is cached, so the next call tries again.
    if (!copy || EVP_MD_CTX_copy_ex(copy.get(), m_context.get()) != 1 ||
        EVP_DigestFinal_ex(copy.get(), reinterpret_cast<unsigned char*>(digest.data()), &length) != 1)
        return {};
    digest.truncate(length);
    return *(m_result = digest);
}

}  // namespace Hashing
