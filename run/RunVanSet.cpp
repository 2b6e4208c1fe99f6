/*
 * Turns the name of a backup set into a filled run description. Lees reads the set into a tree and
 * options of its own, lets PasOptieRegelsToe settle the options, and only then fills run, so a
 * failed read leaves run as it was and sets only melding.
 */
#include "RunVanSet.h"

#include "common/AlgemeneFuncties.h"
#include "platform/Bestanden.h"
#include "restore/RestoreOpen.h"
#include "sets/BackUpSetBestand.h"

namespace RunVanSet {

bool SetNaamGeldig(const QString& naam)
{
    return !naam.isEmpty() && ::NaamGeldig(naam) && naam != QStringLiteral(".") &&
           naam != QStringLiteral("..");
}

bool Bestaat(const QString& naam)
{
    return SetNaamGeldig(naam) && Platform::BestandBestaat(BackUpSetBestand::SetBestand(naam));
}

void PasOptieRegelsToe(TSetOpties& o)
{
    if (o.locatie == 1) {
        o.comprimeren = true;
        o.niveau = 9;
        o.snelleModusSoort = 1;
        o.verwijderRest = true;
    }
    // The order counts: a server set has just had compression switched on, so it keeps its
    // password here. A local set without compression loses beveilig first and, because of that,
    // its wachtwoord in the next step.
    if (!o.comprimeren)
        o.beveilig = false;
    if (!o.beveilig)
        o.wachtwoord.clear();
}

bool Lees(const QString& naam, TRunOmschrijving& run, bool ftpKeuze, QString& melding)
{
    if (!Bestaat(naam)) {
        melding =
            QStringLiteral("De door u opgegeven back-up set \"") + naam + QStringLiteral("\" bestaat niet.");
        return false;
    }
    auto boom = std::make_shared<TCheckBoom>();
    TSetOpties opties;
    if (BackUpSetBestand::LeesSet(naam, *boom, opties, ftpKeuze) != BackUpSetBestand::LeesUitslag::Gelukt) {
        melding =
            QStringLiteral("De back-up set \"") + naam + QStringLiteral("\" kon niet worden ingelezen.");
        return false;
    }
    PasOptieRegelsToe(opties);
    run.set = naam;
    run.selectie = std::move(boom);
    run.opties = opties;
    run.viaFTP = opties.locatie == 1;
    run.bron = run.viaFTP ? QString() : RestoreOpen::ZonderStoreMap(opties.plaats);
    if (opties.beveilig) {
        run.wachtwoord = opties.wachtwoord;
        run.wachtwoordBekend = true;
    }
    return true;
}

} // namespace RunVanSet
