/*
 * Runs the real program twice per data row, first to make a backup of three small files and then
 * to check it, with one deliberate change in between. The row decides where the store is, whether
 * it is compressed, which change is made, and which exit code and output lines must follow. The
 * change is made straight on disk, also for the server rows, because the FTP server runs on a
 * folder of the same test environment. A snapshot taken after the change and compared after the
 * check proves that checking writes nothing at the destination.
 */
#include "OnbeheerdeRun.h"
#include "PythonServer.h"
#include "TestBestanden.h"
#include "TestOmgeving.h"
#include "TestSet.h"

#include "common/AlgemeneFuncties.h"
#include "common/KVQVars.h"
#include "common/TInstellingen.h"
#include "platform/zip/TZipComponent.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QtTest>

namespace {

const QString kWachtwoord = QStringLiteral("Geheim 12");
const QString kKlant = QStringLiteral("klant7");

// What is done between last night's backup and the check.
enum class Fout
{
    Geen,
    Verwijderd,
    ByteOm,
    Ingekort,
    TweedeItem,
    SetWachtwoord, // the set's password changed since the backup
    GeenSet,       // a set name that does not exist
    GeenStore,     // the store was removed from the destination
};

// Every file below a folder with a hash of its data: what must not change.
QStringList Stand(const QString& map)
{
    // Each line reads "relative path|SHA-1 in hex", so a renamed, added, removed or altered file
    // makes two lists differ. Timestamps are not part of it.
    QStringList lijst;
    for (const QString& rel : Bestanden(map))
        lijst << rel + QLatin1Char('|') +
                     QString::fromLatin1(QCryptographicHash::hash(Lees(map + QLatin1Char('/') + rel),
                                                                  QCryptographicHash::Sha1)
                                             .toHex());
    return lijst;
}

// Gives the full path of the first file with this name at whatever depth, or an empty string when
// there is none. Callers must catch the empty result themselves.
QString Vind(const QString& store, const QString& naam)
{
    for (const QString& rel : Bestanden(store))
        if (QFileInfo(rel).fileName() == naam)
            return store + QLatin1Char('/') + rel;
    return {};
}

} // namespace

// Needed for Fout as a column type in addColumn and QFETCH; the macro has to stand at global
// scope, outside the namespace above.
Q_DECLARE_METATYPE(Fout)

// "KVQBackUp --controleer /Set" as a cron line runs it after last night's backup: a real process
// without a display checks the store the set points at (a local folder or the FTP server of
// pyftpdlib), reports on standard output, exits 0 only when everything checked out, and leaves the
// store exactly as it was.
class TstControleer : public QObject
{
    Q_OBJECT

private slots:
    void controleer_data();
    void controleer();
};

// The expected exit code depends on the place as well as the fault: a removed file gives 10 for a
// local store but 5 on the server. The other damaged files give 5, and a check that could not be
// done gives 20.
void TstControleer::controleer_data()
{
    QTest::addColumn<bool>("server");
    QTest::addColumn<bool>("comprimeren");
    QTest::addColumn<Fout>("fout");
    QTest::addColumn<int>("status");
    // Lines standard output must hold; "*x" stands for a line that ends in x.
    QTest::addColumn<QStringList>("regels");
    const QString inOrde = QStringLiteral("De back-up is in orde.");
    const QString problemen = QStringLiteral("De back-up bevat problemen; niet alles kan worden teruggezet.");
    // The doubled backslash is one character in the string, so the line must end in "\ruis.bin"
    // and a name such as "xruis.bin" does not match.
    const QString ruis = QStringLiteral("*\\ruis.bin");
    const QString niet = QStringLiteral("De back-up kon niet worden gecontroleerd.");

    QTest::newRow("lokaal, in orde") << false << true << Fout::Geen << 0 << QStringList{inOrde};
    QTest::newRow("lokaal, kopieën in orde") << false << false << Fout::Geen << 0 << QStringList{inOrde};
    QTest::newRow("lokaal, verwijderd")
        << false << true << Fout::Verwijderd << 10
        << QStringList{QStringLiteral("*\\memo.txt"), QStringLiteral("  ontbreekt in de back-up."),
                       problemen};
    QTest::newRow("lokaal, byte omgedraaid")
        << false << true << Fout::ByteOm << 5 << QStringList{ruis, problemen};
    QTest::newRow("lokaal, ingekort") << false << true << Fout::Ingekort << 5 << QStringList{ruis, problemen};
    QTest::newRow("lokaal, tweede item") << false << true << Fout::TweedeItem << 5 << QStringList{ruis};
    QTest::newRow("lokaal, ander wachtwoord")
        << false << true << Fout::SetWachtwoord << 20
        << QStringList{
               QStringLiteral("Het wachtwoord dat u heeft opgegeven komt niet overeen met het wachtwoord "
                              "dat bij het maken van de back-up is gebruikt."),
               niet};
    QTest::newRow("set bestaat niet")
        << false << true << Fout::GeenSet << 20
        << QStringList{QStringLiteral("De door u opgegeven back-up set \"Geen\" bestaat niet."), niet};
    QTest::newRow("geen back-up op de plaats")
        << false << true << Fout::GeenStore << 20
        << QStringList{
               QStringLiteral(
                   "Op de door u gekozen plaats is geen (met dit programma gemaakte) back-up aangetroffen."),
               niet};
    QTest::newRow("server, in orde") << true << true << Fout::Geen << 0 << QStringList{inOrde};
    QTest::newRow("server, verwijderd")
        << true << true << Fout::Verwijderd << 5
        << QStringList{QStringLiteral("*\\memo.txt"), QStringLiteral("  ontbreekt op de FTP server.")};
    QTest::newRow("server, byte omgedraaid") << true << true << Fout::ByteOm << 5 << QStringList{ruis};
    QTest::newRow("server, ander wachtwoord")
        << true << true << Fout::SetWachtwoord << 20
        << QStringList{QStringLiteral("Plaats van de back-up    : FTP server van KVQ Halvik B.V."), niet};
}

void TstControleer::controleer()
{
    QFETCH(bool, server);
    QFETCH(bool, comprimeren);
    QFETCH(Fout, fout);
    QFETCH(int, status);
    QFETCH(QStringList, regels);
    TestOmgeving omgeving;
    const QString d = omgeving.koppelStation(QLatin1Char('D'));
    const QString e = omgeving.koppelStation(QLatin1Char('E'));
    QDir().mkpath(e + QStringLiteral("/Doel"));
    // The array starts uninitialized and the loop below fills every byte. The fixed seed gives the
    // same noise in each run, and noise hardly compresses, so the archive stays large enough for
    // the damage done further on.
    QByteArray ruis(30000, Qt::Uninitialized);
    QRandomGenerator gen(11);
    for (char& c : ruis)
        c = static_cast<char>(gen.bounded(256));
    Schrijf(d + QStringLiteral("/Map/ruis.bin"), ruis);
    Schrijf(d + QStringLiteral("/Map/Sub/memo.txt"), "memo");
    Schrijf(d + QStringLiteral("/Map/b.txt"), QByteArray(2000, 'b'));

    PythonServer ftp;
    const QString klant = omgeving.pad() + QStringLiteral("/home/Backup_Klanten/") + kKlant;
    if (server) {
        QVERIFY(QDir().mkpath(klant));
        QVERIFY(
            StartFtpServer(ftp, omgeving.pad() + QStringLiteral("/home"), kKlant, QStringLiteral("geheim")));
        // Comes after the server has started, because the port is only known then.
        ZetFTPServer(ftp.poort(), kKlant, QStringLiteral("geheim"));
    }
    // Not const: the SetWachtwoord case changes the password and writes the set again with the
    // same options.
    TSetOpties opties = NachtOpties(server, comprimeren, kWachtwoord);
    SchrijfTestSet(omgeving.appData(), QStringLiteral("Nacht"), {QStringLiteral("D:\\Map")}, opties);

    QProcess backup;
    QVERIFY(DraaiOnbeheerd(backup, omgeving));
    QCOMPARE(backup.exitCode(), 0);

    const QString bestemming = server ? klant : e + QStringLiteral("/Doel");
    const QString store = bestemming + QStringLiteral("/BackUpData");
    // The archive carries the name of its source file, so it can be found by that name.
    const QString archief = Vind(store, QStringLiteral("ruis.bin"));
    QVERIFY(!archief.isEmpty());
    switch (fout) {
    case Fout::Geen:
    case Fout::GeenSet:
        break;
    case Fout::Verwijderd:
        // If memo.txt were not in the store, Vind would return an empty path, the removal would
        // fail and the test would stop here.
        QVERIFY(QFile::remove(Vind(store, QStringLiteral("memo.txt"))));
        break;
    case Fout::ByteOm: {
        QByteArray data = Lees(archief);
        // Flips the lowest bit of the middle byte, for example 0x41 into 0x40. The size stays the
        // same, so only reading the contents can reveal it.
        data[data.size() / 2] = static_cast<char>(data.at(data.size() / 2) ^ 0x01);
        Schrijf(archief, data);
        break;
    }
    case Fout::Ingekort:
        // Takes the end off the archive, which is where a zip file keeps its list of entries.
        QVERIFY(QFile::resize(archief, QFileInfo(archief).size() - 100));
        break;
    case Fout::TweedeItem: {
        TZipComponent zip;
        // The extra entry uses the set's own password, so the password cannot be the reason for
        // the report.
        QVERIFY(zip.AddStreamToFile(archief, QStringLiteral("meer.txt"), "meer", kWachtwoord));
        break;
    }
    case Fout::SetWachtwoord:
        // Only the set changes; the store is still under kWachtwoord.
        opties.wachtwoord = QStringLiteral("Geheim 13");
        SchrijfTestSet(omgeving.appData(), QStringLiteral("Nacht"), {QStringLiteral("D:\\Map")}, opties);
        break;
    case Fout::GeenStore:
        // The empty folder is made again, so the destination itself exists and just the store is
        // missing. From here on, the paths in store and archief point to nothing.
        QVERIFY(QDir(bestemming).removeRecursively());
        QVERIFY(QDir().mkpath(bestemming));
        break;
    }
    // Must come after the switch, or the deliberate damage would count as a change made by the
    // check.
    const QStringList voor = Stand(bestemming);

    QProcess programma;
    const QString set = fout == Fout::GeenSet ? QStringLiteral("/Geen") : QStringLiteral("/Nacht");
    QVERIFY(DraaiOnbeheerd(programma, omgeving, 60000, {QStringLiteral("--controleer"), set}));
    const QString uit = QString::fromUtf8(programma.readAllStandardOutput());
    // Comes before the exit code, which has no meaning after a crash.
    QCOMPARE(programma.exitStatus(), QProcess::NormalExit);
    QVERIFY2(programma.exitCode() == status, qPrintable(uit));
    const QStringList uitRegels = uit.split(QLatin1Char('\n'));
    QCOMPARE(uitRegels.first(), QStringLiteral("CONTROLE VAN DE BACK-UP"));
    // Each expected line may stand anywhere in the output, and extra lines are allowed. For
    // "*\memo.txt", a line must start with "- Het bestand " and end in "\memo.txt"; without the
    // star the whole line must be equal, leading spaces included.
    for (const QString& regel : regels) {
        bool gevonden = false;
        for (const QString& u : uitRegels)
            gevonden =
                gevonden || (regel.startsWith(QLatin1Char('*'))
                                 ? u.startsWith(QLatin1String("- Het bestand ")) && u.endsWith(regel.mid(1))
                                 : u == regel);
        QVERIFY2(gevonden, qPrintable(regel + QStringLiteral(" in:\n") + uit));
    }
    QCOMPARE(Stand(bestemming), voor);
}

QTEST_MAIN(TstControleer)
#include "tst_controleer.moc"
