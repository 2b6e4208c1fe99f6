// The text of a set file after its decryption, applied to the selection tree as opening a set does.
#include "FuzzOmgeving.h"
#include "platform/TekstCodering.h"
#include "sets/BackUpSetBestand.h"
#include "sets/SelectieBoom.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t grootte)
{
    FuzzOmgeving::Een();
    TCheckBoom boom;
    SelectieBoom::VulSchijvenBoom(boom);
    TSetOpties opties;
    // An odd length: the FTP location can be chosen.
    const bool ftpKeuze = grootte % 2 == 1;
    BackUpSetBestand::PasSetRegelsToe(
        BackUpSetBestand::SplitsRegels(Platform::DecodeerAnsi(Bytes(data, grootte))), boom, opties, ftpKeuze);
    return 0;
}
