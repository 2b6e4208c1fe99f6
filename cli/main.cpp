/*
 * Runs the command line: the arguments are parsed first, help, version and errors are answered on
 * the spot, and the rest is handed to the unattended runner, whose answer becomes the exit status.
 * Backup and check pass just the kind and the set name. Restore and list pass a callback that
 * fills in the run's description from the typed source.
 */
#include "Opdrachtregel.h"

#include "common/KVQVars.h"
#include "common/TUitvoer.h"
#include "platform/Bestanden.h"
#include "platform/Stations.h"
#include "run/Onbeheerd.h"
#include "run/RunOpstart.h"
#include "run/RunVanSet.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

// A folder typed on the command line, relative to the current folder, in the internal form.
QString InternePad(const QString& getypt)
{
    // cleanPath works on the absolute path, so "../b/" typed in /srv/data becomes "/srv/b" before
    // the translation.
    return Platform::NaarIntern(QDir::cleanPath(QFileInfo(getypt).absoluteFilePath()));
}

// The description of a restore or a list: the source named by a set, a folder or "ftp".
int BouwBron(const TOpdrachtregel& regel, TRunOmschrijving& run, TUitvoer& uitvoer)
{
    run.soort = regel.soort;
    run.overschrijven = regel.overschrijven;
    run.paden = regel.paden;
    if (!regel.naar.isEmpty())
        run.naar = InternePad(regel.naar);
    // Tested before sets and folders, in upper or lower case, so the word "ftp" always means the
    // server.
    if (regel.naam.compare(QStringLiteral("ftp"), Qt::CaseInsensitive) == 0) {
        run.viaFTP = true;
        return 0;
    }
    // A set, also in the scheduler's form "/Naam", unless a folder of that name is meant.
    QString set = regel.naam;
    // With "/Klant" the slash is dropped only if there is neither a set nor a folder "/Klant"; an
    // existing folder such as "/tmp" keeps its path and is handled below.
    if (!RunVanSet::Bestaat(set) && set.startsWith(QLatin1Char('/')) && !QFileInfo(set).isDir())
        set = set.mid(1);
    if (RunVanSet::Bestaat(set)) {
        QString melding;
        if (!RunVanSet::Lees(set, run, true, melding)) {
            uitvoer.Probleem(melding);
            return 20;
        }
        // Set again after Lees has filled run, so that the command typed decides the kind of run.
        run.soort = regel.soort;
        return 0;
    }
    if (!QFileInfo(regel.naam).isDir()) {
        uitvoer.Probleem(QStringLiteral("Er is geen back-up set en geen map \"") + regel.naam +
                         QStringLiteral("\"."));
        return 20;
    }
    run.bron = InternePad(regel.naam);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kvq-backup"));
    QCoreApplication::setApplicationVersion(RunOpstart::kVersie);

    // arguments() needs the application object above; mid(1) drops the program's own name.
    const TOpdrachtregel regel = TOpdrachtregel::Lees(QCoreApplication::arguments().mid(1));
    TStandaardUitvoer uitvoer;
    switch (regel.opdracht) {
    case TOpdrachtregel::Opdracht::Hulp:
        std::fputs(TOpdrachtregel::Gebruik().toUtf8().constData(), stdout);
        return 0;
    case TOpdrachtregel::Opdracht::Versie:
        std::fputs((QStringLiteral("kvq-backup (KVQ Back-up) ") + RunOpstart::kVersie + QLatin1Char('\n'))
                       .toUtf8()
                       .constData(),
                   stdout);
        return 0;
    case TOpdrachtregel::Opdracht::Fout:
        uitvoer.Probleem(regel.melding);
        std::fputs(TOpdrachtregel::Gebruik().toUtf8().constData(), stderr);
        return 2;
    case TOpdrachtregel::Opdracht::Run:
        break;
    }
    if (regel.soort == TRunOmschrijving::Soort::BackUp || regel.soort == TRunOmschrijving::Soort::Controle)
        return Onbeheerd::VoerSet(regel.soort, regel.naam, uitvoer);
    // regel is captured by reference, which holds because it lives until main returns.
    return Onbeheerd::Voer(
        [&regel](TRunOmschrijving& run, TUitvoer& uit) { return BouwBron(regel, run, uit); }, uitvoer);
}
