// Runs one remote backup of a native folder to an FTP server, as a run to the server would after
// its start checks; bench/ftp/bench_ftp.sh times it beside a local compressed run plus lftp.
#include "TBackUpWerk.h"
#include "TFTPStart.h"
#include "common/KVQVars.h"
#include "common/TInstellingen.h"
#include "platform/Stations.h"
#include "remote/FTPAdres.h"
#include "remote/TFTPModule.h"
#include "sets/TCheckBoom.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

// Returns 2 on too few arguments or when the server folders cannot be opened or made, 1 when the
// run ends with a nonzero FoutNiveau, and 0 otherwise.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5) {
        QTextStream(stderr) << "gebruik: kvq_ftp_bench <bronmap> <host:poort> <login> <wachtwoord> [niveau] "
                               "[zipwachtwoord]\n";
        return 2;
    }
    // Private settings: D: the source, T: the temporary folder; the server's address.
    // KVQ_BENCH_INSTELLINGEN keeps them, the archive register with them, for a re-run.
    QTemporaryDir instellingen;
    QTemporaryDir tijdelijk;
    const QString vast = qEnvironmentVariable("KVQ_BENCH_INSTELLINGEN");
    // An unset or empty variable selects the temporary folder, which is deleted when main returns;
    // a named folder outlives the process.
    qputenv("KVQ_COMMON_APPDATA", QFile::encodeName(vast.isEmpty() ? instellingen.path() : vast));
    QDir().mkpath(tijdelijk.path() + QStringLiteral("/KVQTmp"));
    TInstellingen ini;
    // A relative source argument is resolved against the current directory here, so D: stands for
    // an absolute path.
    ini.SchrijfTekst(Platform::kStationsSectie, QStringLiteral("D"), QDir(args.at(1)).absolutePath());
    ini.SchrijfTekst(Platform::kStationsSectie, QStringLiteral("T"), tijdelijk.path());
    ini.SchrijfTekst(kSectieAlgemeen, kSleutelFTPAdres, args.at(2));
    Platform::VergeetStations();
    TempPad = QStringLiteral("T:\\KVQTmp\\");
    FTPLoginNaam = args.at(3);
    FTPLoginWachtwoord = args.at(4);

    TCheckBoom boom;
    TCheckKnoop* wortel = boom.Voeg(nullptr, TCheckKnoop::Wortel, QStringLiteral("Deze computer"));
    TCheckKnoop* station = boom.Voeg(wortel, TCheckKnoop::Station, QStringLiteral("Bron (D:)"));
    // The drive node gets no children. Checked as a whole it stands for the entire source, whose
    // entries SelectieVan takes from the disk listing when heel is set.
    boom.ZetStaat(station, CheckStaat::Aan);

    QElapsedTimer klok;
    // Started before connecting and read after Verbreek, so the printed time covers the connection
    // and the making of the store folder as well as the copying.
    klok.start();
    TFTPModule ftp;
    TFTPStart start(ftp);
    bool verbonden = false;
    QString melding;
    bool nieuw = false;
    if (!start.OpenKlantMap(verbonden, melding) || !start.MaakStoreMap(nieuw, melding)) {
        QTextStream(stderr) << "geen klantmap of storemap: " << melding << '\n';
        return 2;
    }
    TBackupThreadData data;
    data.ViaFTP = true;
    data.FTPVerbonden = true;
    // A store folder made just now holds nothing to compare with, so the check for existing files
    // is on only when the folder was already there.
    data.CheckBestaat = !nieuw;
    data.CheckDirFiles = false;
    data.RootKnoop = station;
    data.RootPad = QStringLiteral("D:\\");
    data.StartTijd = QDateTime::currentDateTime();
    data.Opties.locatie = 1;
    data.Opties.comprimeren = true;
    // args.at(0) is the program, so a size of 6 means the level was given. Without it the level is
    // 9; text that is no number gives 0.
    data.Opties.niveau = args.size() > 5 ? args.at(5).toInt() : 9;
    data.Opties.beveilig = args.size() > 6;
    data.Opties.wachtwoord = args.value(6);
    data.Opties.snelleModus = true;
    data.Opties.snelleModusSoort = 0;

    // The run leaves its error level and log lines in data, which must therefore outlive werker.
    // Uitvoeren is called directly, without the thread class the window uses.
    TBackUpWerk werker(data, nullptr, *start.WerkerStappen());
    werker.Uitvoeren();
    start.Verbreek();
    QTextStream uit(stdout);
    uit << "niveau " << data.FoutNiveau << " totaal " << werker.TotGrootte() << " gedaan "
        << werker.AlGedaan() << " opgeslagen " << werker.ComprGrootte() << " ms " << klok.elapsed() << '\n';
    for (const QString& regel : std::as_const(data.LogEntries))
        uit << regel << '\n';
    return data.FoutNiveau == 0 ? 0 : 1;
}
