// The value of "FTPCertificaat", the pinned server certificate, as the settings file gives it.
#include "FuzzOmgeving.h"
#include "remote/FTPAdres.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t grootte)
{
    const QString tekst = QString::fromUtf8(Bytes(data, grootte));
    QByteArray sha256("rest");
    const bool geldig = LeesCertificaatVingerafdruk(tekst, sha256);
    // A value is either no pin at all or a whole SHA-256, never a part of one; and what is
    // accepted reads back the same in the form the program shows it.
    if (geldig != (sha256.isEmpty() ? tekst.trimmed().isEmpty() : sha256.size() == 32))
        std::abort();
    if (!geldig && !sha256.isEmpty())
        std::abort();
    QByteArray terug;
    if (sha256.size() == 32 &&
        (!LeesCertificaatVingerafdruk(QString::fromLatin1(sha256.toHex(':').toUpper()), terug) ||
         terug != sha256))
        std::abort();
    return 0;
}
