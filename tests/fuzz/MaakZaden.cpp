// Writes the seed corpora of the fuzz targets from files the program itself writes (sets, run
// indexes, structure files, stored archives, the settings file) and from listings as servers send
// them. Run by hand when a format changes: kvq_fuzz_zaden <tests/fuzz/corpus>.
#include "FuzzOmgeving.h"
#include "platform/Bestanden.h"
#include "platform/IniBestand.h"
#include "platform/zip/TZipComponent.h"
#include "sets/BackUpSetBestand.h"
#include "sets/SelectieBoom.h"
#include "store/BackUpIndex.h"
#include "store/StructuurBestand.h"
#include "store/WachtwoordVerificatie.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

// Root of the corpus, with one folder per fuzz target below it. main sets it before the first
// Zaad.
QString g_map;

// Opening truncates, so a new run replaces a seed of the same name; seeds that are no longer made
// stay in the folder.
void Zaad(const char* doel, const char* naam, const QByteArray& bytes)
{
    const QString map = g_map + QLatin1Char('/') + QLatin1String(doel);
    QDir().mkpath(map);
    SchrijfBestand(map + QLatin1Char('/') + QLatin1String(naam), bytes);
}

QByteArray Lees(const QString& natief)
{
    QFile f(natief);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Ends the last line with CRLF as well: a and b give a CRLF b CRLF.
QByteArray Regels(const QStringList& regels)
{
    return (regels.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

// Makes the byte count odd or even, for targets that read a choice from it.
QByteArray MetPariteit(QByteArray bytes, bool oneven)
{
    // One added byte always flips the parity: 7 bytes with oneven false become 8, while 8 stay 8.
    if ((bytes.size() % 2 == 1) != oneven)
        bytes.append('\n');
    return bytes;
}

// Needs the K: station and its Data folder from FuzzOmgeving; the two selected paths exist there.
void Sets()
{
    TCheckBoom boom;
    SelectieBoom::VulSchijvenBoom(boom);
    if (TCheckKnoop* data = SelectieBoom::KnoopVoorPad(boom, QStringLiteral("K:\\Data\\Brieven")))
        boom.ZetStaat(data, CheckStaat::Aan);
    if (TCheckKnoop* a = SelectieBoom::KnoopVoorPad(boom, QStringLiteral("K:\\Data\\a.txt")))
        boom.ZetStaat(a, CheckStaat::Aan);
    TSetOpties lokaal;
    lokaal.locatie = 0;
    lokaal.plaats = QStringLiteral("K:\\Doel");
    lokaal.comprimeren = true;
    lokaal.snelleModus = true;
    // Copies the local options, so compression and quick mode are on in both seeds and only place,
    // security and password differ.
    TSetOpties ftp = lokaal;
    ftp.locatie = 1;
    ftp.beveilig = true;
    ftp.wachtwoord = QStringLiteral("Geheim 12");
    Zaad("settekst", "lokaal", MetPariteit(Regels(BackUpSetBestand::MaakSetRegels(lokaal, boom)), false));
    Zaad("settekst", "ftp", MetPariteit(Regels(BackUpSetBestand::MaakSetRegels(ftp, boom)), true));
    // Typed out by hand and not passed through MetPariteit: it counts 51 bytes, thus odd. Adding
    // or removing a single byte changes the choice the target reads from it.
    Zaad("settekst", "versie1",
         QByteArray("K:\\Doel\r\n0J9J1JN\r\n\r\nK:\r\n-001{kop}\r\nX002Data\r\n@000\r\n"));
    BackUpSetBestand::SchrijfSet(QStringLiteral("Fuzz"), ftp, boom);
    // SchrijfSet must come first, as this reads back the file it made. SetBestand gives a program
    // path, which NaarNatief turns into one QFile can open.
    Zaad("setzip", "set", Lees(Platform::NaarNatief(BackUpSetBestand::SetBestand(QStringLiteral("Fuzz")))));
}

// Each seed starts from a copy of an earlier one and changes a single aspect, so the first holds
// the common values.
void Indexen()
{
    TIndexGegevens enkel;
    enkel.StartTijd = QDateTime(QDate(2012, 4, 10), QTime(14, 5));
    enkel.TotGrootte = 123456;
    enkel.Gecomprimeerd = true;
    enkel.RootPad = QStringLiteral("C:\\Data\\Klanten\\");
    Zaad("runindex", "enkel", BackUpInfoTekst(enkel, QString()));
    TIndexGegevens beveiligd = enkel;
    beveiligd.Beveilig = true;
    QString verificatie;
    MaakWachtwoordVerificatie(QStringLiteral("Geheim 12"), verificatie);
    // The fuzz target computes only cheap verifiers: the form stays, the cost goes down.
    verificatie.replace(QStringLiteral("m=65536,t=2,"), QStringLiteral("m=4096,t=1,"));
    Zaad("runindex", "verificatie", BackUpInfoTekst(beveiligd, verificatie));
    // Puts the password itself in the place where the seed above has a verifier, so both forms of
    // that field are covered.
    Zaad("runindex", "eerdere vorm", BackUpInfoTekst(beveiligd, QStringLiteral("Geheim 12")));
    TIndexGegevens stations = enkel;
    stations.MeerdereSchijven = true;
    Zaad("runindex", "stations", BackUpInfoTekst(stations, QString()));
}

// Builds the tree from the leaves up: a node is copied when it is appended, so its children must
// be in place before that.
void Structuren()
{
    TStructuurKnoop wortel;
    TStructuurKnoop brieven{QStringLiteral("Brieven"), true, 0, {}};
    brieven.Kinderen.append(TStructuurKnoop{QStringLiteral("memo.txt"), false, 4, {}});
    wortel.Kinderen.append(brieven);
    wortel.Kinderen.append(TStructuurKnoop{QStringLiteral("Leeg"), true, 0, {}});
    wortel.Kinderen.append(TStructuurKnoop{QStringLiteral("a.txt"), false, 5000, {}});
    const QByteArray enkel = Regels(StructuurRegels(wortel));
    Zaad("structuur", "enkel", MetPariteit(enkel, false));
    TStructuurKnoop stations;
    TStructuurKnoop c{QStringLiteral("C"), true, 0, {}};
    // Both stations take over the finished children of wortel; anything added to wortel after this
    // would be missing from them.
    c.Kinderen = wortel.Kinderen;
    stations.Kinderen.append(c);
    stations.Kinderen.append(TStructuurKnoop{QStringLiteral("D"), true, 0, wortel.Kinderen});
    Zaad("structuur", "stations", MetPariteit(Regels(StructuurRegels(stations)), true));
    // Cuts just before the last 0000, so the text breaks off without its end. The cut changes the
    // length, so parity is set afterwards, on the text without padding.
    Zaad("structuur", "zonder eindregel", MetPariteit(enkel.left(enkel.lastIndexOf("0000")), false));
}

void Lijsten()
{
    // The first byte chooses MLSD ("M", odd) or LIST ("L", even).
    Zaad("ftplijst", "mlsd",
         "Mtype=cdir;modify=20200101000000; .\r\ntype=dir;size=4096;modify=20200101000000; "
         "BackUpData\r\ntype=file;size=99;modify=20200101000000; met  spaties \r\n");
    // Includes a total line, a name that begins with a space and a link with an arrow and a
    // target, which a parser must keep apart from plain names.
    Zaad("ftplijst", "unix",
         "Ltotal 12\r\ndrwxr-xr-x   2 klant    users        4096 Jan  5 12:01 BackUpData\r\n"
         "-rw-r--r--   1 1000     1000            7 Dec 31 23:59  twee spaties\r\n"
         "lrwxrwxrwx   1 klant    users          11 Jan  5 12:01 link -> doel map\r\n");
    Zaad("ftplijst", "vsftpd",
         "Ldrwxr-xr-x    2 0        0            4096 Dec 15 10:00 .\r\n"
         "-rw-r--r--    1 0        0               4 Dec 15 10:00 .htaccess\r\n");
    // One line has a two-digit year and a 12-hour clock, the other a four-digit year and a 24-hour
    // clock.
    Zaad("ftplijst", "dos",
         "L01-16-20  03:32PM       <DIR>          aspnet client\r\n"
         "01-16-2020  15:32               1234 Index.KVQBckDat\r\n");
    // The target drops the first byte and hands the rest to the MDTM parser too, so that one sees
    // the reply from 213 on.
    Zaad("ftplijst", "mdtm", "L213 20120410140500\r\n");
    Zaad("opzoekadres", "adres", "127.0.0.1:2121\r\n");
    Zaad("opzoekadres", "naam", "ftp.kvq.example.nl\n");
    Zaad(
        "vingerafdruk", "openssl",
        "sha256 Fingerprint=5B:C7:04:23:70:DF:5C:EB:1D:70:F2:8B:DC:D0:49:74:15:DC:B5:DD:F7:FF:FA:29:35:4B:92:"
        "D8:81:74:CD:92");
    // The same 32 bytes as above, in lower case without colons or prefix, so both notations reach
    // the parser.
    Zaad("vingerafdruk", "kaal", "5bc7042370df5ceb1d70f28bdcd0497415dcb5ddf7fffa29354b92d88174cd92");
}

void Overig()
{
    // Lies in the temporary folder, so the seed is made by the real writer and only its bytes
    // reach the corpus.
    const QString ini = FuzzOmgeving::Een().Pad() + QStringLiteral("/zaad.ini");
    Platform::IniBestand schrijver(ini);
    schrijver.SchrijfTekst(QStringLiteral("KVQ Algemeen"), QStringLiteral("FTPAdres"),
                           QStringLiteral("127.0.0.1:21"));
    schrijver.SchrijfBool(QStringLiteral("KVQ BackUp"), QStringLiteral("EMailZend"), true);
    schrijver.SchrijfGetal(QStringLiteral("KVQ BackUp"), QStringLiteral("Niveau"), 9);
    Zaad("ini", "instellingen", Lees(ini));
    TZipComponent zip;
    zip.AddStreamToFile(QStringLiteral("K:\\zaad.zip"), QStringLiteral("brief.txt"), QByteArray(3000, 'x'),
                        QStringLiteral("Geheim 12"));
    // The archive was written as K:\zaad.zip; QFile needs the native folder behind K: to read it.
    Zaad("zipuitpakken", "archief", Lees(FuzzOmgeving::Een().Station() + QStringLiteral("/zaad.zip")));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    g_map = QFile::decodeName(argv[1]);
    // Must run before the builders: it registers K:, creates the folders and loads the zip
    // component they use.
    FuzzOmgeving::Een();
    Sets();
    Indexen();
    Structuren();
    Lijsten();
    Overig();
    return 0;
}
