// Runs one backup of a native folder into a native destination, as a hand-started run would
// after its checks; bench/bench_backup.sh times it beside cp, rsync and zip.
#include "TBackUpWerk.h"
#include "TLokaleStore.h"
#include "common/TInstellingen.h"
#include "platform/Bestanden.h"
#include "platform/Stations.h"
#include "sets/TCheckBoom.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4 || (args.at(1) != QStringLiteral("kopie") && args.at(1) != QStringLiteral("zip"))) {
        QTextStream(stderr)
            << "gebruik: kvq_backup_bench kopie|zip <bronmap> <doelmap> [niveau] [wachtwoord]\n";
        return 2;
    }
    // Private settings holding the two stations: D: the source, E: the destination. A settings
    // folder given in KVQ_COMMON_APPDATA is used instead, so its archive register outlives the run.
    QTemporaryDir instellingen;
    if (qEnvironmentVariableIsEmpty("KVQ_COMMON_APPDATA"))
        qputenv("KVQ_COMMON_APPDATA", QFile::encodeName(instellingen.path()));
    QDir().mkpath(args.at(3));
    TInstellingen().SchrijfTekst(Platform::kStationsSectie, QStringLiteral("D"),
                                 QDir(args.at(2)).absolutePath());
    TInstellingen().SchrijfTekst(Platform::kStationsSectie, QStringLiteral("E"),
                                 QDir(args.at(3)).absolutePath());
    Platform::VergeetStations();

    TCheckBoom boom;
    TCheckKnoop* wortel = boom.Voeg(nullptr, TCheckKnoop::Wortel, QStringLiteral("Deze computer"));
    TCheckKnoop* station = boom.Voeg(wortel, TCheckKnoop::Station, QStringLiteral("Bron (D:)"));
    boom.ZetStaat(station, CheckStaat::Aan);

    const QString store = QDir(args.at(3)).absoluteFilePath(QStringLiteral("BackUpData"));
    TBackupThreadData data;
    data.CheckBestaat = QDir(store).exists() && !QDir(store).isEmpty();
    QDir().mkpath(store);
    data.RootKnoop = station;
    data.RootPad = QStringLiteral("D:\\");
    data.NaarPad = QStringLiteral("E:\\");
    data.StartTijd = QDateTime::currentDateTime();
    data.Opties.comprimeren = args.at(1) == QStringLiteral("zip");
    data.Opties.niveau = args.size() > 4 ? args.at(4).toInt() : 9;
    data.Opties.beveilig = args.size() > 5;
    data.Opties.wachtwoord = args.value(5);
    data.Opties.snelleModus = true;
    // KVQ_SNELLE_MODUS=archief: fast mode by the archive attribute instead of by date.
    data.Opties.snelleModusSoort = qgetenv("KVQ_SNELLE_MODUS") == "archief" ? 1 : 0;

    // KVQ_SPOELEN=bestand: each file's data flushed as it is stored, instead of the destination's
    // file system once at the end (bench/backup/bench_backup.sh compares both).
    // KVQ_LIJST=uit: without the run list and the hashes it keeps (bench/backup/bench_lijst.sh).
    TLokaleStore lokaal(qgetenv("KVQ_SPOELEN") == "bestand" ? TLokaleStore::Spoelen::PerBestand
                                                            : TLokaleStore::Spoelen::Einde,
                        qgetenv("KVQ_LIJST") != "uit");
    TBackUpWerk werker(data, nullptr, lokaal);
    werker.Uitvoeren();
    QTextStream uit(stdout);
    uit << "niveau " << data.FoutNiveau << " totaal " << werker.TotGrootte() << " gedaan "
        << werker.AlGedaan() << " opgeslagen " << werker.ComprGrootte() << " register "
        << QString::number(double(Platform::ArchiefRegisterTijd()) / 1e9, 'f', 3) << '\n';
    for (const QString& regel : std::as_const(data.LogEntries))
        uit << regel << '\n';
    return data.FoutNiveau == 0 ? 0 : 1;
}
