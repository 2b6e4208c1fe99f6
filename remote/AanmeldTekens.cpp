/*
 * Checks login text with Codeerbaar before it is stored; on a refusal the user sees the message
 * and the caller gets false.
 */
#include "AanmeldTekens.h"

#include "common/AlgemeneFuncties.h"
#include "common/Berichten.h"

const QString kAanmeldTekensMelding = QStringLiteral(
    "De login naam en het wachtwoord kunnen alleen gewone letters, cijfers, spaties en leestekens "
    "bevatten (geen ~ en geen letters met accenten of andere bijzondere tekens). Pas ze aan en probeer "
    "het opnieuw.");

bool AanmeldTekstBewaarbaar(const QString& tekst)
{
    if (Codeerbaar(tekst))
        return true;
    ToonInformatie(kAanmeldTekensMelding);
    return false;
}
