/*
 * Takes one run from process start to exit status. Voer prepares the folders, settings and
 * credentials, lets bouw fill the description, gives it to a TRunner and cleans up. VoerSet only
 * supplies a bouw that reads a saved set. Problems go to the TUitvoer along the way.
 */
#include "Onbeheerd.h"

#include "RunOpstart.h"
#include "RunVanSet.h"
#include "TRunner.h"
#include "common/TInstellingen.h"
#include "common/TUitvoer.h"
#include "platform/ArchiefRegister.h"
#include "remote/TFTPModule.h"
#include "restore/RestoreRapport.h"
#include "restore/TerugzetSporen.h"

#include <QLocale>

namespace Onbeheerd {

int Geweigerd(TRunOmschrijving::Soort soort)
{
    return soort == TRunOmschrijving::Soort::BackUp ? TRunner::kGeweigerd : TRunner::kFout;
}

int Voer(const std::function<int(TRunOmschrijving&, TUitvoer&)>& bouw, TUitvoer& uitvoer)
{
    QLocale::setDefault(QLocale(QLocale::Dutch, QLocale::Netherlands));
    TInstellingen instellingen;
    // Must precede BereidTijdelijkeMapVoor, which builds on the TempPad set here.
    if (!RunOpstart::BereidPadenVoor(instellingen)) {
        uitvoer.Probleem(QStringLiteral("De ZIP-component kon niet worden geladen."));
        return TRunner::kGeweigerd;
    }
    if (!RunOpstart::BereidTijdelijkeMapVoor()) {
        uitvoer.Probleem(QStringLiteral("Kan geen map aanmaken voor de tijdelijke bestanden."));
        return TRunner::kGeweigerd;
    }
    RunOpstart::LeesFTPGegevens(instellingen);
    // Only the lines are passed on; the healing level does not affect the exit status.
    for (const QString& regel : TerugzetSporen::HeelOnderbroken().regels)
        uitvoer.Probleem(regel);

    TRunOmschrijving run;
    // A refusal skips the run but still reaches the clean-up below.
    int status = bouw(run, uitvoer);
    if (status == 0) {
        TFTPModule ftp;
        TRunner runner(ftp, uitvoer);
        // The lambda refers to the local runner, so it has to be withdrawn before this block ends.
        RunOpstart::VangBeeindiging([&runner](int signaal) { runner.Beeindig(signaal); });
        status = runner.Voer(run);
        RunOpstart::VangBeeindiging(nullptr);
    }
    Platform::BewaarArchiefRegister();
    RunOpstart::RuimTijdelijkeMapOp();
    return status;
}

int VoerSet(TRunOmschrijving::Soort soort, const QString& set, TUitvoer& uitvoer)
{
    return Voer(
        [soort, &set](TRunOmschrijving& run, TUitvoer& uit) {
            QString melding;
            const bool backup = soort == TRunOmschrijving::Soort::BackUp;
            // A backup reads the location it can use now; a check the set's own.
            if (!RunVanSet::Lees(set, run, backup ? RunOpstart::FTPKeuze() : true, melding)) {
                uit.Probleem(melding);
                if (!backup)
                    uit.Verslag(RestoreRapport::ControleGeweigerd(melding));
                return Geweigerd(soort);
            }
            // Set after Lees, so the kind the caller asked for holds.
            run.soort = soort;
            return 0;
        },
        uitvoer);
}

} // namespace Onbeheerd
