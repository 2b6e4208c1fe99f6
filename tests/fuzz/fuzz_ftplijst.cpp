// A folder listing as an FTP server sends it (MLSD or LIST, by the first byte), and an MDTM reply.
// Every name that comes out must be usable as one entry of the current folder.
#include "FuzzOmgeving.h"
#include "platform/net/FtpLijst.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t grootte)
{
    if (grootte == 0)
        return 0;
    const QByteArray lijst = Bytes(data + 1, grootte - 1);
    for (const Platform::FtpItem& item : Platform::LeesFtpLijst(lijst, data[0] & 1)) {
        if (!Platform::FtpNaamBruikbaar(item.naam) || item.grootte < 0)
            std::abort();
    }
    Platform::LeesMdtmDatum(QString::fromUtf8(lijst));
    return 0;
}
