#pragma once

#include <QByteArray>

#include <cstddef>
#include <functional>

typedef struct evp_md_ctx_st EVP_MD_CTX;

// The hash a run list keeps of a file's original content: SHA-256, which the processor computes in
// hardware where it can, and which a copy in the store can be checked with by sha256sum.
class TInhoudHash
{
public:
    static constexpr int kGrootte = 32;

    TInhoudHash();
    ~TInhoudHash();
    TInhoudHash(const TInhoudHash&) = delete;
    TInhoudHash& operator=(const TInhoudHash&) = delete;

    void Voeg(const void* data, size_t n);
    // The hash of everything added since the start or the last Klaar, which starts anew.
    QByteArray Klaar();

    // The hash of a whole open file, read through from where it stands; empty when it cannot be
    // read (errno tells why) or afbreken, asked between blocks, says to stop. grootte gets the
    // bytes read.
    static QByteArray VanBestand(int fd, qint64& grootte, const std::function<bool()>& afbreken = {});

private:
    EVP_MD_CTX* m_ctx;
};
