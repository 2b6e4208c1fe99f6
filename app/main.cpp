#include "Opstart.h"
#include "TEenInstantie.h"
#include "TMain.h"
#include "TModules.h"
#include "common/TUitvoer.h"
#include "platform/Bureaublad.h"
#include "run/Onbeheerd.h"
#include "ui/TToonBericht.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>

int main(int argc, char* argv[])
{
    QStringList parameters;
    for (int i = 1; i < argc; ++i)
        parameters.append(QString::fromLocal8Bit(argv[i]));
    const bool controle = LeesControle(parameters);
    const QString teOpenenSet = LeesTeOpenenSet(parameters);
    if (controle && teOpenenSet.isEmpty()) {
        std::fputs("Gebruik: KVQBackUp --controleer \"/Naam van de set\"\n", stderr);
        return 2;
    }

    const bool scherm = HeeftScherm();
    if (!scherm) {
        if (teOpenenSet.isEmpty()) {
            std::fputs("KVQ Back-up heeft een beeldscherm nodig; zonder beeldscherm maakt het alleen een "
                       "back-up van een set: KVQBackUp \"/Naam van de set\"\n",
                       stderr);
            return 2;
        }
        // Cron's run: no window, no QApplication, nothing that waits for a person. It never hands
        // over to an open window; the lock of the store keeps it and a run of the window apart.
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("KVQBackUp"));
        TStandaardUitvoer uitvoer;
        return Onbeheerd::VoerSet(controle ? TRunOmschrijving::Soort::Controle
                                           : TRunOmschrijving::Soort::BackUp,
                                  teOpenenSet, uitvoer);
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KVQBackUp"));
    Platform::ZetBureaublad();
    QApplication::setApplicationDisplayName(QStringLiteral("KVQ Back-up"));

    QApplication::setWindowIcon(QIcon(QStringLiteral(":/pictogram/KVQBackUp.png")));

    TEenInstantie instantie(TEenInstantie::StandaardNaam());
    // A check only reads: it runs beside an open window and never hands over to it.
    if (!controle) {
        if (instantie.DraagOver(parameters))
            return 0;
        instantie.Luister();
    }

    TModules modules;
    TMain hoofdvenster(modules, teOpenenSet);
    hoofdvenster.ZetControle(controle);
    ZetBerichtDoel(hoofdvenster.ToonBericht());
    instantie.OpNieuweStart = [&hoofdvenster](const QStringList&) {
        hoofdvenster.showNormal();
        hoofdvenster.raise();
        hoofdvenster.activateWindow();
    };
    VangBeeindiging([&hoofdvenster](int signaal) { hoofdvenster.Beeindig(signaal); });
    hoofdvenster.show();
    const int status = QApplication::exec();
    ZetBerichtDoel(nullptr);
    return status;
}
