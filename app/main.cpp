#include "Opstart.h"
#include "TEenInstantie.h"
#include "TMain.h"
#include "TModules.h"
#include "ui/TToonBericht.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QStringList parameters;
    for (int i = 1; i < argc; ++i)
        parameters.append(QString::fromLocal8Bit(argv[i]));
    const QString teOpenenSet = LeesTeOpenenSet(parameters);

    const bool scherm = HeeftScherm();
    if (!scherm) {
        if (teOpenenSet.isEmpty()) {
            std::fputs("KVQ Back-up heeft een beeldscherm nodig; zonder beeldscherm maakt het alleen een "
                       "back-up van een set: KVQBackUp \"/Naam van de set\"\n",
                       stderr);
            return 2;
        }
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KVQBackUp"));
    QApplication::setApplicationDisplayName(QStringLiteral("KVQ Back-up"));
    // Without a display every end of the process is an explicit exit with its status.
    QApplication::setQuitOnLastWindowClosed(scherm);

    TEenInstantie instantie(TEenInstantie::StandaardNaam());
    if (instantie.DraagOver(parameters))
        return 0;
    instantie.Luister();

    TModules modules;
    TMain hoofdvenster(modules, teOpenenSet);
    hoofdvenster.ZetZonderScherm(!scherm);
    TToonBericht::ZonderScherm() = !scherm;
    ZetBerichtDoel(hoofdvenster.ToonBericht());
    instantie.OpNieuweStart = [&hoofdvenster](const QStringList&) {
        hoofdvenster.showNormal();
        hoofdvenster.raise();
        hoofdvenster.activateWindow();
    };
    hoofdvenster.show();
    const int status = QApplication::exec();
    ZetBerichtDoel(nullptr);
    return status;
}
