/*
 * Starts programs and opens documents or addresses, given in internal or native form. StartBestand
 * tries an address first, then a path that must exist, and hands what it cannot run itself to the
 * handlers in the one shared TBureaublad, which a program has to install before that.
 */
#include "Shell.h"

#include "Stations.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace Platform {

namespace {
constexpr int kNietGevonden = 2;
constexpr int kKanNietStarten = 31;

} // namespace

int StartBestand(const QString& bestand, const QString& map, const QString& parameters, int toonModus,
                 bool alsBeheerder, bool wacht)
{
    Q_UNUSED(toonModus);
    Q_UNUSED(alsBeheerder);
    if (bestand.isEmpty())
        return -1;
    // A scheme of one letter is a drive: "C:\Data\a.pdf" would give the scheme "c" and goes on as
    // a path, while "https" is opened as an address.
    const QUrl url(bestand);
    if (url.isValid() && url.scheme().size() > 1 && !url.isLocalFile())
        return Bureaublad().openUrl && Bureaublad().openUrl(url) ? 0 : kKanNietStarten;

    const QString natief = NaarNatief(bestand);
    const QFileInfo info(natief);
    if (natief.isEmpty() || !info.exists())
        return kNietGevonden;
    const QString werkMap = map.isEmpty() ? QString() : NaarNatief(map);

    if (info.isFile() && info.isExecutable()) {
        const QStringList argumenten = QProcess::splitCommand(parameters);
        if (!wacht)
            return QProcess::startDetached(natief, argumenten, werkMap) ? 0 : kKanNietStarten;
        QProcess proces;
        if (!werkMap.isEmpty())
            proces.setWorkingDirectory(werkMap);
        proces.setProcessChannelMode(QProcess::ForwardedChannels);
        proces.start(natief, argumenten);
        if (!proces.waitForStarted(-1))
            return kKanNietStarten;
        proces.waitForFinished(-1);
        // With wacht the caller gets the program's own exit code, so a 2 or 31 can come from the
        // program as well.
        return proces.exitCode();
    }
    // A document needs the desktop's handler: a program without a window has none.
    if (!Bureaublad().openUrl)
        return kKanNietStarten;
    return Bureaublad().openUrl(QUrl::fromLocalFile(info.absoluteFilePath())) ? 0 : kKanNietStarten;
}

void RegistreerInFirewall(const QString& naam, const QString& programma)
{
    Q_UNUSED(naam);
    Q_UNUSED(programma);
}

TBureaublad& Bureaublad()
{
    static TBureaublad bureaublad;
    return bureaublad;
}

void SpeelGeluid(const QString& naam)
{
    // Calling an empty std::function throws, hence the test.
    if (Bureaublad().speelGeluid)
        Bureaublad().speelGeluid(naam);
}

} // namespace Platform
