// Restores a whole store into an empty folder on the calling thread, as a run to another location
// does after its checks; bench/restore/bench_restore.sh times it beside unzip and cp -a, and
// bench/restore/bench_ftp_restore.sh the server form beside lftp and unzip.
#include "RestoreBoom.h"
#include "RestoreOpen.h"
#include "TFTPBron.h"
#include "TRestoreWerk.h"
#include "common/KVQVars.h"
#include "common/TInstellingen.h"
#include "platform/Stations.h"
#include "remote/FTPAdres.h"
#include "remote/TFTPModule.h"
#include "run/KlantMap.h"
#include "sets/TCheckBoom.h"
#include "store/BackUpIndex.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <memory>

// Opens the store, checks everything in its tree, runs the restore and prints one line of figures
// followed by the log. The exit code is 2 for wrong usage or a store that does not open, 1 when
// the run ends with an error level other than 0, and 0 otherwise.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    const bool server = args.value(1) == QStringLiteral("--ftp");
    // Taking the switch out makes the server arguments count from 1: address, login, password,
    // target and an optional zip password.
    if (server)
        args.removeAt(1);
    // The sizes include the program name, so these tests make the at() calls below valid; optional
    // passwords use value(), which gives an empty string past the end.
    if (args.size() < 3 || (server && args.size() < 5)) {
        QTextStream(stderr) << "gebruik: kvq_restore_bench <map met de back-up> <doelmap> [wachtwoord]\n"
                               "         kvq_restore_bench --ftp <host:poort> <login> <wachtwoord> <doelmap> "
                               "[zipwachtwoord]\n";
        return 2;
    }
    // Private settings: no stations beyond C: (and T:, the temporary folder, for a server store).
    QTemporaryDir instellingen;
    QTemporaryDir tijdelijk;
    // Must be set before the first TInstellingen is made, so that the settings written below land
    // in the temporary folder.
    qputenv("KVQ_COMMON_APPDATA", QFile::encodeName(instellingen.path()));
    const QString doel = server ? args.at(4) : args.at(2);
    const QString wachtwoord = server ? args.value(5) : args.value(3);

    QElapsedTimer klok;
    klok.start();
    TBackUpData backup;
    TCheckBoom boom;
    QString melding;
    TFTPModule ftp;
    if (server) {
        TInstellingen ini;
        ini.SchrijfTekst(Platform::kStationsSectie, QStringLiteral("T"), tijdelijk.path());
        ini.SchrijfTekst(kSectieAlgemeen, kSleutelFTPAdres, args.at(1));
        // Comes after T is written to the settings and before the first path on T: is used.
        Platform::VergeetStations();
        QDir().mkpath(tijdelijk.path() + QStringLiteral("/KVQTmp"));
        TempPad = QStringLiteral("T:\\KVQTmp\\");
        FTPLoginNaam = args.at(2);
        FTPLoginWachtwoord = args.at(3);
        int weggelaten = 0;
        if (!RestoreOpen::HaalServerBackUp(ftp, backup, weggelaten, melding)) {
            QTextStream(stderr) << "openen mislukt: " << melding << '\n';
            return 2;
        }
        RestoreBoom::BouwStructuurBoom(boom, backup);
        // The engine reads from the current server folder, so the client has to stand in the store
        // before the run starts.
        if (KlantMap::Open(ftp) != KlantMap::Aansluiting::Verbonden || !ftp.FTPClient.WijzigMap(kStoreMap)) {
            QTextStream(stderr) << "geen store op de server\n";
            return 2;
        }
    } else if (RestoreOpen::OpenLokaal(QDir(args.at(1)).absolutePath(), backup, boom, melding) !=
               RestoreOpen::Uitkomst::Geopend) {
        QTextStream(stderr) << "openen mislukt: " << melding << '\n';
        return 2;
    }
    // Wortel(0) is the "Deze computer" node; its children are the drives, and checking them
    // selects the whole backup.
    TCheckKnoop* wortel = boom.Wortel(0);
    for (int i = 0; i < wortel->AantalKinderen(); ++i)
        boom.ZetStaat(wortel->Kind(i), CheckStaat::Aan);

    QDir().mkpath(doel);
    TRestoreThreadData data;
    data.MeerdereSchijven = wortel->AantalKinderen() > 1;
    data.Origineel = false;
    // The target is made absolute first, so a relative argument is taken from the folder the
    // program was started in.
    data.PlaatsRestore = RestoreOpen::NormaliseerMap(QDir(doel).absolutePath());
    data.NaarPad = data.PlaatsRestore;
    data.Wachtwoord = wachtwoord;
    data.StartTijd = QDateTime::currentDateTime();
    data.ViaFTP = server;

    // The engine's own time, without the start-up of the libraries the program links (a server
    // restore's time includes its open).
    if (!server)
        klok.restart();
    // Made in both modes but handed to the engine only for a server store. It is built on ftp, so
    // ftp must be declared earlier and outlive it.
    TFTPBron bron(ftp);
    auto werk = server ? std::make_unique<TRestoreWerk>(data, backup, boom, nullptr, bron)
                       : std::make_unique<TRestoreWerk>(data, backup, boom);
    werk->Uitvoeren();
    // Logging out comes before the clock is read, so it is part of the reported time.
    ftp.VerbreekFTPVerbinding();
    const qint64 ms = klok.elapsed();
    const TRestoreStand stand = werk->Stand();
    QTextStream uit(stdout);
    // Milliseconds are shown as seconds with three decimals: 1234 becomes 1.234.
    uit << "tijd " << QString::number(ms / 1000.0, 'f', 3) << " niveau " << data.FoutNiveau << " bestanden "
        << stand.FTotaal << " gedaan " << stand.FGedaan << " niet gedaan " << stand.FNietGedaan << " bytes "
        << stand.GTotaal << '\n';
    for (const QString& regel : std::as_const(data.LogEntries))
        uit << regel << '\n';
    return data.FoutNiveau == 0 ? 0 : 1;
}
