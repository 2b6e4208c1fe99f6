#include "Opstart.h"
#include "TEenInstantie.h"
#include "TMain.h"
#include "TModules.h"
#include "ui/TToonBericht.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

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
    // Cron mails whatever reaches standard error: Qt's warning about a missing runtime folder
    // would be in every mail, so a run without a display brings a private one of its own.
    std::unique_ptr<QTemporaryDir> runtime;
    if (!scherm) {
        if (teOpenenSet.isEmpty()) {
            std::fputs("KVQ Back-up heeft een beeldscherm nodig; zonder beeldscherm maakt het alleen een "
                       "back-up van een set: KVQBackUp \"/Naam van de set\"\n",
                       stderr);
            return 2;
        }
        qputenv("QT_QPA_PLATFORM", "offscreen");
        if (!RuntimeMapGeldig(qEnvironmentVariable("XDG_RUNTIME_DIR"))) {
            runtime = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/KVQBackUp-XXXXXX"));
            if (runtime->isValid())
                qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime->path()));
        }
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KVQBackUp"));
    QApplication::setApplicationDisplayName(QStringLiteral("KVQ Back-up"));
    // Without a display every end of the process is an explicit exit with its status.
    QApplication::setQuitOnLastWindowClosed(scherm);

    QApplication::setWindowIcon(QIcon(QStringLiteral(":/pictogram/KVQBackUp.png")));

    // A start without a display (cron) never hands over: the open window would only come to the
    // front and the backup would silently not happen. It runs on its own; the lock of the store
    // keeps it and a run of the window apart. Nor does it listen: a later start with a display
    // would hand over to a process that has no window to show.
    TEenInstantie instantie(TEenInstantie::StandaardNaam());
    // A check only reads: it runs beside an open window and never hands over to it.
    if (scherm && !controle) {
        if (instantie.DraagOver(parameters))
            return 0;
        instantie.Luister();
    }

    TModules modules;
    TMain hoofdvenster(modules, teOpenenSet);
    hoofdvenster.ZetControle(controle);
    hoofdvenster.ZetZonderScherm(!scherm);
    TToonBericht::ZonderScherm() = !scherm;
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
