// The body of the address lookup page, which comes over plain HTTP.
#include "FuzzOmgeving.h"
#include "remote/FTPAdres.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t grootte)
{
    const QString adres = FTPAdresUitPagina(Bytes(data, grootte));
    QString host;
    quint16 poort = 0;
    // An address that is accepted must be one the connection can use as it stands.
    if (!adres.isEmpty() && (!LeesFTPAdres(adres, host, poort) || host.isEmpty() || poort == 0))
        std::abort();
    return 0;
}
