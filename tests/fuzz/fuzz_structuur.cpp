// The lines of a server store's structure file, read as the restore page reads them and built
// into the page's tree; the lenient reader the backup side uses as well.
#include "FuzzOmgeving.h"
#include "restore/RestoreBoom.h"
#include "sets/TCheckBoom.h"
#include "store/BackUpIndex.h"
#include "store/StructuurBestand.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t grootte)
{
    FuzzOmgeving::Een();
    // An odd length: a backup of several drives.
    const bool meerdere = grootte % 2 == 1;
    const QStringList regels = TekstRegels(Bytes(data, grootte));
    LeesStructuur(regels, meerdere);
    TBackUpData backup;
    int weggelaten = 0;
    if (!LeesServerStructuur(regels, meerdere, backup.Structuur, weggelaten))
        return 0;
    // What was read writes back as lines that read as the same tree.
    const QStringList terug = StructuurRegels(backup.Structuur);
    TStructuurKnoop opnieuw;
    int nogmaals = -1;
    if (!LeesServerStructuur(terug, meerdere, opnieuw, nogmaals) || nogmaals != 0 ||
        StructuurRegels(opnieuw) != terug)
        std::abort();
    backup.MultiDisk = meerdere;
    backup.Origineel = QStringLiteral("K:\\Data\\");
    TCheckBoom boom;
    RestoreBoom::BouwStructuurBoom(boom, backup);
    return 0;
}
