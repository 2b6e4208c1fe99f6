// The lines of a run index as the restore side and the start checks read them, and the password
// line compared as the start compares it.
#include "FuzzOmgeving.h"
#include "store/BackUpIndex.h"
#include "store/WachtwoordVerificatie.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t grootte)
{
    FuzzOmgeving::Een();
    const QStringList regels = TekstRegels(Bytes(data, grootte));
    TBackUpInfo info;
    QString reden;
    if (VulBackUpInfo(regels, info, reden) && info.HeeftWachtwoord)
        WachtwoordPast(info.Wachtwoord, QStringLiteral("Geheim 12"));
    WachtwoordRegelPast(regels.value(3), QStringLiteral("Geheim 12"));
    return 0;
}
