/*
 * Reads and replaces the user's crontab by running the crontab program: "-l" prints the list and
 * "-" takes a new one from standard input. Both go through draai, which blocks until the program
 * is done and turns failure into a Dutch reason in Foutmelding.
 */
#include "TTaakLijst.h"

#include <QProcess>

namespace {

// Applies to starting and to finishing separately, so one call can wait for both in turn.
constexpr int kWachtMs = 30000;

} // namespace

QStringList& TTaakLijst::Programma()
{
    static QStringList programma{QStringLiteral("crontab")};
    return programma;
}

bool TTaakLijst::draai(const QStringList& argumenten, const QByteArray& invoer, QByteArray& uitvoer)
{
    // The first element is the program and the rest its arguments, so Programma() must not be
    // empty.
    const QStringList opdracht = Programma() + argumenten;
    QProcess crontab;
    crontab.start(opdracht.first(), opdracht.mid(1));
    if (!crontab.waitForStarted(kWachtMs)) {
        Foutmelding = QStringLiteral("De taaklijst kan niet worden gelezen of gewijzigd: het programma "
                                     "crontab ontbreekt. Installeer het pakket cron om back-ups te "
                                     "kunnen plannen.");
        return false;
    }
    // Closing the channel gives the end of input; without it "crontab -" would keep waiting for
    // more lines.
    crontab.write(invoer);
    crontab.closeWriteChannel();
    if (!crontab.waitForFinished(kWachtMs)) {
        // The wait after the kill lets the process end before its QProcess is destroyed.
        crontab.kill();
        crontab.waitForFinished();
        Foutmelding = QStringLiteral("De taaklijst kan niet worden gelezen of gewijzigd: het programma "
                                     "crontab geeft geen antwoord.");
        return false;
    }
    uitvoer = crontab.readAllStandardOutput();
    const QString fout = QString::fromLocal8Bit(crontab.readAllStandardError()).trimmed();
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    if (crontab.exitStatus() == QProcess::NormalExit && crontab.exitCode() == 0)
        return true;
    // Without a crontab of the user the list is simply empty.
    if (argumenten == QStringList{QStringLiteral("-l")} &&
        fout.startsWith(QStringLiteral("no crontab for"))) {
        uitvoer.clear();
        return true;
    }
    Foutmelding = argumenten == QStringList{QStringLiteral("-l")}
                      ? QStringLiteral("De taaklijst (crontab) kan niet worden gelezen")
                      : QStringLiteral("De taaklijst (crontab) weigert de wijziging");
    if (!fout.isEmpty())
        Foutmelding += QStringLiteral(": ") + fout;
    Foutmelding += QLatin1Char('.');
    return false;
}

bool TTaakLijst::Lees(QByteArray& inhoud)
{
    Foutmelding.clear();
    return draai({QStringLiteral("-l")}, QByteArray(), inhoud);
}

bool TTaakLijst::Schrijf(const QByteArray& inhoud)
{
    Foutmelding.clear();
    QByteArray uitvoer;
    return draai({QStringLiteral("-")}, inhoud, uitvoer);
}
