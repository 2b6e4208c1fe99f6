// A whole set file (the ZIP archive) read as opening a set reads it.
#include "FuzzOmgeving.h"
#include "platform/Bestanden.h"
#include "sets/BackUpSetBestand.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t grootte)
{
    FuzzOmgeving::Een();
    const QString naam = QStringLiteral("Fuzz");
    if (!SchrijfBestand(Platform::NaarNatief(BackUpSetBestand::SetBestand(naam)), Bytes(data, grootte)))
        return 0;
    TCheckBoom boom;
    TSetOpties opties;
    BackUpSetBestand::LeesSet(naam, boom, opties, true);
    return 0;
}
