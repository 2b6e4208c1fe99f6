/*
 * Holds the replaceable function that plays sounds, shared by its callers.
 */
#include "GeluidSpeler.h"

#include "AlgemeneFuncties.h"

std::function<void(const QString&)>& GeluidSpeler()
{
    static std::function<void(const QString&)> speler = [](const QString& naam) { SpeelGeluid(naam); };
    return speler;
}
