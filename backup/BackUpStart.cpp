/*
 * Answers the questions that decide whether a backup run may start, and leaves showing messages
 * and removing old stores to the caller. The destination is first brought into one form, then
 * rewritten as a path in the selection tree, which ControleerCyclus follows to see whether the
 * backup would include its own destination. BepaalRootKnoop and RootPad give the common root of
 * the selection, and ToetsBestaandeBackUp compares that path with the one recorded in a store
 * already present. Its verdict feeds either the question for a user or the fixed answer of an
 * unattended run.
 */
#include "BackUpStart.h"

#include "platform/Stations.h"
#include "sets/SelectieBoom.h"
#include "store/BackUpIndex.h"

#include <QFileInfo>

namespace BackUpStart {

namespace {

const QChar kBackslash = QLatin1Char('\\');

QString MetBackslash(QString pad)
{
    // Adds a backslash only when there is none, so applying it twice does no harm; an empty text
    // becomes a single backslash.
    if (!pad.endsWith(kBackslash))
        pad += kBackslash;
    return pad;
}

const TCheckKnoop* EchtKind(const TCheckKnoop* knoop, const QString& tekst)
{
    for (int i = 0; i < knoop->AantalKinderen(); ++i) {
        const TCheckKnoop* kind = knoop->Kind(i);
        // A placeholder is no real folder and is passed over, so in a branch that is not loaded
        // the search ends in null.
        if (kind->soort() != TCheckKnoop::Plaatshouder && kind->Tekst() == tekst)
            return kind;
    }
    return nullptr;
}

} // namespace

QString GeenMediumMelding(const QString& stationTekst)
{
    return QStringLiteral("In station \"") + stationTekst +
           QStringLiteral("\", waarvan u een back-up wilt maken, zit geen medium (diskette, cd-rom etc.).");
}

QString NormaliseerBestemming(const QString& tekst)
{
    const QString natief = Platform::NaarNatief(tekst);
    // canonicalFilePath answers empty for a path that does not exist, and that is what sends such
    // a destination to the fallback below.
    const QString echt = natief.isEmpty() ? QString() : QFileInfo(natief).canonicalFilePath();
    if (echt.isEmpty())
        return MetBackslash(tekst);
    return MetBackslash(Platform::NaarIntern(echt));
}

QList<const TCheckKnoop*> GeselecteerdeStations(const TCheckBoom& boom)
{
    QList<const TCheckKnoop*> stations;
    if (boom.AantalWortels() == 0)
        return stations;
    const TCheckKnoop* wortel = boom.Wortel(0);
    // A partly checked drive counts as selected as well; the order is that of the tree.
    for (int i = 0; i < wortel->AantalKinderen(); ++i)
        if (wortel->Kind(i)->Staat() != CheckStaat::Uit)
            stations << wortel->Kind(i);
    return stations;
}

QString BestemmingBoomPad(const TCheckBoom& boom, const QString& naarPad)
{
    // The shortest usable path is a drive root such as "D:\". Below, the first two characters
    // choose the drive and everything after the third is appended to its caption.
    if (naarPad.size() < 3)
        return {};
    for (const TCheckKnoop* station : GeselecteerdeStations(boom)) {
        if (naarPad.left(2).compare(SelectieBoom::StationVanTekst(station->Tekst()), Qt::CaseInsensitive) ==
            0)
            return boom.Wortel(0)->Tekst() + kBackslash + station->Tekst() + kBackslash + naarPad.mid(3);
    }
    return {};
}

Cyclus ControleerCyclus(const TCheckBoom& boom, const QString& boomPad)
{
    const QStringList delen = boomPad.split(kBackslash, Qt::SkipEmptyParts);
    if (delen.size() < 2 || boom.AantalWortels() == 0)
        return Cyclus::Geen;
    const TCheckKnoop* knoop = boom.Wortel(0);
    // Part 0 is the caption of the tree's top, where knoop already stands, so matching starts at
    // part 1.
    for (qsizetype i = 1; i < delen.size(); ++i) {
        knoop = EchtKind(knoop, delen[i]);
        if (!knoop || knoop->Staat() == CheckStaat::Uit)
            return Cyclus::Geen;
        // A checked node at any depth covers all below it and ends the walk at once. A partly
        // checked one decides only as the last part; higher up the walk goes on. With D: partly
        // checked and Backup below it, a checked Backup gives Plaats and a partly checked one
        // gives Deel.
        if (knoop->Staat() == CheckStaat::Aan)
            return Cyclus::Plaats;
        if (i == delen.size() - 1)
            return Cyclus::Deel;
    }
    return Cyclus::Geen;
}

const TCheckKnoop* BepaalRootKnoop(const TCheckKnoop* knoop)
{
    if (knoop->AantalKinderen() > 0 && !knoop->Tekst().isEmpty()) {
        const TCheckKnoop* enige = nullptr;
        int aantal = 0;
        for (int i = 0; i < knoop->AantalKinderen(); ++i) {
            if (knoop->Kind(i)->Staat() != CheckStaat::Uit) {
                enige = knoop->Kind(i);
                ++aantal;
            }
        }
        // Only a single selected child lets the search go deeper. With just Data selected on D:
        // and two folders selected in Data, it passes D: and stops at Data; a node with no
        // selected child is its own answer.
        if (aantal >= 2 || !enige)
            return knoop;
        return BepaalRootKnoop(enige);
    }
    if (knoop->soort() == TCheckKnoop::Station || !knoop->Ouder())
        return knoop;
    // A node without children, such as a lone selected file, gives the folder that holds it.
    return knoop->Ouder();
}

QString RootPad(const TCheckKnoop* rootKnoop)
{
    return SelectieBoom::KnoopPad(rootKnoop);
}

Bestaande ToetsBestaandeBackUp(bool gelezen, const QStringList& regels, bool meerdereSchijven,
                               const QString& rootPad, const TSetOpties& opties)
{
    // This check also guards the indexes used below, which run up to 4.
    if (!gelezen || regels.size() < 5)
        return Bestaande::Onleesbaar;
    // Has to come before the compression and password tests: it is the only verdict that makes an
    // unattended run refuse. Tested later, a store of other data that also differs in compression
    // would be reported as Compressie, and the run would go on.
    if (meerdereSchijven ? regels[4] != kSchijvenRegel : regels[4] != rootPad)
        return Bestaande::AndereGegevens;
    if (regels[2] != (opties.comprimeren ? QStringLiteral("J") : QStringLiteral("N")))
        return Bestaande::Compressie;
    // Without a password the line must be exactly "N", so a protected store does not match an
    // unprotected run, nor the other way round.
    if (opties.beveilig ? !WachtwoordRegelPast(regels[3], opties.wachtwoord)
                        : regels[3] != QStringLiteral("N"))
        return Bestaande::Wachtwoord;
    return Bestaande::Geen;
}

QString Vraag(Bestaande test)
{
    switch (test) {
    case Bestaande::Onleesbaar:
        return QStringLiteral(
            "Op de door u opgegeven bestemming voor de back-up staat al een back-up, maar het "
            "configuratiebestand van die back-up kan niet worden ingelezen. Wilt u de al aanwezige (maar "
            "niet meer bruikbare) back-up verwijderen?");
    case Bestaande::AndereGegevens:
        // Shares its first sentence with the unattended problem line, which is empty for the other
        // verdicts.
        return OnbeheerdeRegel(test) + QStringLiteral(" Wilt u de al aanwezige back-up verwijderen?");
    case Bestaande::Compressie:
        return QStringLiteral(
            "Op de door u opgegeven bestemming voor de back-up staat al een back-up van deze gegevens, maar "
            "met een andere instelling voor de compressie. Deze gegevens kunnen niet gecombineerd worden, de "
            "vorige back-up zal als u doorgaat eerst worden verwijderd. Wilt u doorgaan?");
    case Bestaande::Wachtwoord:
        return QStringLiteral(
            "Op de door u opgegeven bestemming voor de back-up staat al een back-up van deze gegevens, maar "
            "met een andere beveiligings-instelling / ander wachtwoord. Deze gegevens kunnen niet "
            "gecombineerd worden. Wilt u de al aanwezige back-up verwijderen?");
    case Bestaande::Geen:
        break;
    }
    return {};
}

bool OnbeheerdDoorgaan(Bestaande test)
{
    // Geen also gives true, so the answer alone does not tell whether there is an old store to
    // remove.
    return test != Bestaande::AndereGegevens;
}

QString OnbeheerdeRegel(Bestaande test)
{
    if (test != Bestaande::AndereGegevens)
        return {};
    return QStringLiteral("Op de door u opgegeven bestemming voor de back-up staat al een back-up met andere "
                          "gegevens. U kunt geen 2 back-ups op dezelfde plaats opslaan.");
}

} // namespace BackUpStart
