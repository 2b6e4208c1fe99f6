// The lines of a run index as the restore side and the start checks read them, and the password
// line compared as the start compares it.
#include "FuzzOmgeving.h"
#include "store/BackUpIndex.h"
#include "store/WachtwoordVerificatie.h"

#include <QRegularExpression>

namespace {

// A verifier's own memory cost in KiB; 0 when it names none.
quint64 Geheugen(const QString& verificatie)
{
    static const QRegularExpression m(QStringLiteral("\\$m=(\\d+),"));
    return m.match(verificatie).captured(1).toULongLong();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t grootte)
{
    FuzzOmgeving::Een();
    const QStringList regels = TekstRegels(Bytes(data, grootte));
    TBackUpInfo info;
    QString reden;
    // A verifier is computed in full before it is compared; the program bounds that cost, and here
    // only cheap ones are computed so the parsing around them gets its share of the runs.
    if (VulBackUpInfo(regels, info, reden) && info.HeeftWachtwoord && Geheugen(info.Wachtwoord) <= 4096)
        WachtwoordPast(info.Wachtwoord, QStringLiteral("Geheim 12"));
    WachtwoordRegelPast(regels.value(3), QStringLiteral("Geheim 12"));
    return 0;
}
