// Restores a whole store into an empty folder on the calling thread, as a run to another location
// does after its checks; bench/restore/bench_restore.sh times it beside unzip and cp -a.
#include "RestoreOpen.h"
#include "TRestoreWerk.h"
#include "sets/TCheckBoom.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        QTextStream(stderr) << "gebruik: kvq_restore_bench <map met de back-up> <doelmap> [wachtwoord]\n";
        return 2;
    }
    // Private, empty settings: no stations beyond C:, so every path is one of C:.
    QTemporaryDir instellingen;
    qputenv("KVQ_COMMON_APPDATA", QFile::encodeName(instellingen.path()));

    TBackUpData backup;
    TCheckBoom boom;
    QString melding;
    if (RestoreOpen::OpenLokaal(QDir(args.at(1)).absolutePath(), backup, boom, melding) !=
        RestoreOpen::Uitkomst::Geopend) {
        QTextStream(stderr) << "openen mislukt: " << melding << '\n';
        return 2;
    }
    TCheckKnoop* wortel = boom.Wortel(0);
    for (int i = 0; i < wortel->AantalKinderen(); ++i)
        boom.ZetStaat(wortel->Kind(i), CheckStaat::Aan);

    QDir().mkpath(args.at(2));
    TRestoreThreadData data;
    data.MeerdereSchijven = wortel->AantalKinderen() > 1;
    data.Origineel = false;
    data.PlaatsRestore = RestoreOpen::NormaliseerMap(QDir(args.at(2)).absolutePath());
    data.NaarPad = data.PlaatsRestore;
    data.Wachtwoord = args.value(3);
    data.StartTijd = QDateTime::currentDateTime();

    // The engine's own time, without the start-up of the libraries the program links.
    QElapsedTimer klok;
    klok.start();
    TRestoreWerk werk(data, backup, boom);
    werk.Uitvoeren();
    const qint64 ms = klok.elapsed();
    const TRestoreStand stand = werk.Stand();
    QTextStream uit(stdout);
    uit << "tijd " << QString::number(ms / 1000.0, 'f', 3) << " niveau " << data.FoutNiveau << " bestanden "
        << stand.FTotaal << " gedaan " << stand.FGedaan << " niet gedaan " << stand.FNietGedaan << " bytes "
        << stand.GTotaal << '\n';
    for (const QString& regel : std::as_const(data.LogEntries))
        uit << regel << '\n';
    return data.FoutNiveau == 0 ? 0 : 1;
}
