/*
 * Computes SHA-256 digests through OpenSSL, in pieces or over a whole open file descriptor. An
 * object owns one digest context for its lifetime: Voeg feeds it, and Klaar takes the result and
 * readies it for the next content. VanBestand runs that cycle on a local object, block by block.
 */
#include "InhoudHash.h"

#include <openssl/evp.h>

#include <cerrno>
#include <unistd.h>

namespace {

// Fetched once: an implicit fetch per file costs a lookup in OpenSSL's tables.
const EVP_MD* sha256()
{
    static EVP_MD* md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    return md;
}

} // namespace

TInhoudHash::TInhoudHash() : m_ctx(EVP_MD_CTX_new())
{
    EVP_DigestInit_ex(m_ctx, sha256(), nullptr);
}

TInhoudHash::~TInhoudHash()
{
    EVP_MD_CTX_free(m_ctx);
}

void TInhoudHash::Voeg(const void* data, size_t n)
{
    if (n > 0)
        EVP_DigestUpdate(m_ctx, data, n);
}

QByteArray TInhoudHash::Klaar()
{
    QByteArray uit(kGrootte, Qt::Uninitialized);
    unsigned int n = 0;
    EVP_DigestFinal_ex(m_ctx, reinterpret_cast<unsigned char*>(uit.data()), &n);
    // A finished context takes no more data until it is initialised again.
    EVP_DigestInit_ex(m_ctx, sha256(), nullptr);
    return uit;
}

QByteArray TInhoudHash::VanBestand(int fd, qint64& grootte, const std::function<bool()>& afbreken)
{
    TInhoudHash hash;
    static constexpr size_t kBlok = 1 << 20;
    QByteArray blok(kBlok, Qt::Uninitialized);
    qint64 totaal = 0;
    for (;;) {
        const ssize_t n = ::read(fd, blok.data(), kBlok);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return {};
        }
        hash.Voeg(blok.constData(), static_cast<size_t>(n));
        totaal += n;
        if (afbreken && afbreken()) {
            // Lets the caller tell a requested stop from a read error, as both return an empty
            // hash.
            errno = ECANCELED;
            return {};
        }
    }
    grootte = totaal;
    return hash.Klaar();
}
