// The settings file: read, every section and key looked up, one key written and read back.
#include "FuzzOmgeving.h"
#include "platform/IniBestand.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t grootte)
{
    // Each input overwrites the same file, so no state carries over from the previous one.
    const QString pad = FuzzOmgeving::Een().Pad() + QStringLiteral("/fuzz.ini");
    if (!SchrijfBestand(pad, Bytes(data, grootte)))
        return 0;
    Platform::IniBestand ini(pad);
    for (const QString& sectie : ini.LeesSecties()) {
        for (const auto& [sleutel, waarde] : ini.LeesSectie(sectie)) {
            // The results are not compared; any bytes may stand in the file, and the lookups only
            // have to survive them.
            ini.LeesTekst(sectie, sleutel, QString());
            ini.LeesGetal(sectie, sleutel, 0);
        }
    }
    if (!ini.SchrijfTekst(QStringLiteral("Algemeen"), QStringLiteral("Fuzz"), QStringLiteral("waarde")))
        return 0;
    // A new object reads the file again, so the value must have reached the disk whatever the
    // input held.
    if (Platform::IniBestand(pad).LeesTekst(QStringLiteral("Algemeen"), QStringLiteral("Fuzz"), QString()) !=
        QStringLiteral("waarde"))
        std::abort();
    return 0;
}
