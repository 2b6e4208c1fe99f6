/*
 * Turns the numbers and the outcome of a backup run into Dutch text for the panel and the report.
 * The functions keep no state of their own; what they need comes in as arguments. Rapport joins
 * the pieces: the header block from Kop, whose captions are lined up by Label, then the sentence
 * from UitkomstZin and, when there were problems, the log lines. The panel texts arrive ready-made
 * in TPanelTeksten, so the report repeats them without calculating again. Progress text, estimated
 * end, panel time and sound name are passed straight on to RunTeksten.
 */
#include "BackUpRapport.h"

#include "common/AlgemeneFuncties.h"
#include "run/RunTeksten.h"

#include <QLocale>

#include <cmath>

namespace BackUpRapport {

namespace {

constexpr qint64 kMb = 1048576;
constexpr qint64 kGb = 1073741824;

using RunTeksten::Nederlands;

} // namespace

QString GrootteTekst(qint64 bytes, int deelStand)
{
    static const double delers[] = {1024.0, 1048576.0, 1073741824.0};
    static const char* const achtervoegsels[] = {" Kb", " Mb", " Gb"};
    // The unit indexes both tables, so a value outside 0 to 2 is pulled to the nearest end. 1536
    // bytes in unit 0 gives "1,50 Kb".
    const int d = qBound(0, deelStand, 2);
    return Nederlands().toString(static_cast<double>(bytes) / delers[d], 'f', 2) +
           QLatin1String(achtervoegsels[d]);
}

int EigenDeelStand(qint64 bytes)
{
    // The limits themselves belong to the smaller unit: exactly 1048576 bytes still reads
    // "1.024,00 Kb", one byte more reads "1,00 Mb".
    return bytes > kGb ? 2 : bytes > kMb ? 1 : 0;
}

QString BestandenTekst(qint64 aantal)
{
    if (aantal <= 0)
        return {};
    return QStringLiteral("/ ") + Nederlands().toString(aantal) + QStringLiteral(" bestand(en)");
}

QString CompressieTekst(qint64 comprGrootte, qint64 alGedaan)
{
    // 250 bytes stored for 1000 done gives 75,00 %. A store larger than its source gives a
    // negative figure: 1100 for 1000 is -10,00 %.
    const double bespaard =
        alGedaan > 0 ? 100.0 - static_cast<double>(comprGrootte) / static_cast<double>(alGedaan) * 100.0
                     : 0.0;
    QLocale taal = Nederlands();
    // Set on a copy, so the other texts keep their thousands separator. It matters for large
    // negative figures: 12000 stored for 1000 done reads "-1100,00 %".
    taal.setNumberOptions(QLocale::OmitGroupSeparator);
    return taal.toString(bespaard, 'f', 2) + QStringLiteral(" %");
}

double Voortgang(qint64 alGedaan, qint64 nietGedaan, qint64 totGrootte, bool gecomprimeerd)
{
    if (totGrootte <= 0)
        return 100.0;
    // What was not done counts as progress too, otherwise a run that skipped files would never
    // reach 100. With 500 done and 167 not done out of 1000 this is 66,7, cut to 66 when
    // compressed. The result is not limited to 100.
    const double v = static_cast<double>(alGedaan + nietGedaan) / static_cast<double>(totGrootte) * 100.0;
    return gecomprimeerd ? std::trunc(v) : v;
}

QString VoortgangTekst(double voortgang)
{
    return RunTeksten::VoortgangTekst(voortgang);
}

QDateTime GeschatEinde(const QDateTime& start, const QDateTime& nu, double voortgang)
{
    return RunTeksten::GeschatEinde(start, nu, voortgang);
}

QString PanelTijd(const QDateTime& tijd)
{
    return RunTeksten::PanelTijd(tijd);
}

QString Label(const QString& kop)
{
    // leftJustified only pads: a caption longer than 25 characters stays whole and pushes its
    // value to the right.
    return kop.leftJustified(25, QLatin1Char(' ')) + QStringLiteral(": ");
}

QStringList Kop(const TPanelTeksten& p)
{
    return {
        Label(QStringLiteral("Back-up set")) + p.set,
        Label(QStringLiteral("Back-up gestart op")) + p.start,
        Label(QStringLiteral("Back-up voltooid op")) + p.eind,
        QString(),
        Label(QStringLiteral("Totale grootte origineel")) + p.totaal,
        Label(QStringLiteral("Gedaan")) + p.gedaan,
        Label(QStringLiteral("Niet gedaan")) + p.nietGedaan + QLatin1Char(' ') + p.fNietGedaan,
        Label(QStringLiteral("Grootte back-up")) + p.backUpGrootte,
        Label(QStringLiteral("Compressie")) + p.compressie,
        QString(),
    };
}

QString UitkomstZin(int foutNiveau)
{
    // Levels up to 0 are success, 1 to 5 small problems, 6 to 10 a partial backup and 11 upwards a
    // serious failure.
    if (foutNiveau <= 0)
        return QStringLiteral("De back-up is met succes uitgevoerd.");
    if (foutNiveau <= 5)
        return QStringLiteral(
            "De back-up is uitgevoerd, er zijn echter een paar kleine problemen opgetreden.");
    if (foutNiveau <= 10)
        return QStringLiteral("De back-up is deels uitgevoerd, er zijn echter problemen opgetreden.");
    return QStringLiteral("Er is een ernstig probleem opgetreden bij het maken van de back-up.");
}

QString GeluidNaam(int foutNiveau)
{
    return RunTeksten::GeluidNaam(foutNiveau);
}

QStringList Rapport(const TPanelTeksten& panel, int foutNiveau, const QStringList& logEntries)
{
    QStringList regels = Kop(panel);
    regels << UitkomstZin(foutNiveau);
    // At level 0 the log entries are left out, even when there are some. The line of 37 "=" is
    // exactly as long as the heading above it.
    if (foutNiveau > 0)
        regels << QString() << QStringLiteral("OVERZICHT VAN DE OPGETREDEN PROBLEMEN")
               << QString(37, QLatin1Char('=')) << QString() << logEntries;
    return regels;
}

QString MailMislukt(const QString& reden)
{
    // The fallback keeps the sentence from stopping at its colon when no reason is known.
    return MetPunt(QStringLiteral("Het verslag van deze back-up kon niet per e-mail worden verzonden: ") +
                   (reden.isEmpty() ? QStringLiteral("reden onbekend") : reden));
}

QStringList GeweigerdLog(const QStringList& logEntries)
{
    return QStringList{QStringLiteral("FOUT"), QStringLiteral("===="), QString()} + logEntries +
           QStringList{QString(), QStringLiteral("Er is geen back-up gemaakt.")};
}

} // namespace BackUpRapport
