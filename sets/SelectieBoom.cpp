/*
 * Builds the selection tree lazily: VulSchijvenBoom lays down the root and the drives, and
 * LaadKnoop later replaces a node's placeholder by its listing, reading the folder whose path
 * KnoopPad puts together from the captions. KnoopVoorPad goes the other way, from path to node,
 * and calls LaadKnoop for the levels it still needs. Captions double as path parts, so a change to
 * how a node is labelled also changes the paths.
 */
#include "SelectieBoom.h"

#include "common/AlgemeneFuncties.h"
#include "platform/Bestanden.h"
#include "platform/Stations.h"

#include <QCollator>
#include <QDirIterator>
#include <QStringList>

#include <algorithm>

namespace SelectieBoom {

void VulSchijvenBoom(TCheckBoom& boom)
{
    boom.Wis();
    const quint32 masker = Platform::StationMasker();
    TCheckKnoop* wortel = boom.Voeg(nullptr, TCheckKnoop::Wortel, kWortelTekst);
    for (int i = 0; i < 26; ++i) {
        // Bit 0 stands for A, so a mask of 0x0C gives the drives C and D.
        if (!(masker & (1u << i)))
            continue;
        const QChar letter(QLatin1Char(static_cast<char>('A' + i)));
        const bool gereed = StationGereed(letter);
        TCheckKnoop* station = boom.Voeg(wortel, TCheckKnoop::Station, Platform::StationWeergaveNaam(letter));
        if (gereed)
            boom.Voeg(station, TCheckKnoop::Plaatshouder, QString());
    }
}

QString StationVanTekst(const QString& tekst)
{
    QString station = tekst.right(3);
    station.chop(1);
    return station;
}

QString KnoopPad(const TCheckKnoop* knoop)
{
    QStringList delen;
    // The loop ends at the node without a parent, which keeps the root's caption out of the path.
    for (const TCheckKnoop* k = knoop; k && k->Ouder(); k = k->Ouder())
        delen.prepend(k->soort() == TCheckKnoop::Station ? StationVanTekst(k->Tekst()) : k->Tekst());
    if (delen.isEmpty())
        return QString();
    return delen.join(QLatin1Char('\\')) + QLatin1Char('\\');
}

void SorteerNamen(QStringList& namen)
{
    QCollator collator(QLocale(QLocale::Dutch, QLocale::Netherlands));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Names that compare as equal keep the order in which they came in.
    std::stable_sort(namen.begin(), namen.end(),
                     [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
}

bool MapHeeftInhoud(const QString& map)
{
    const QString natief = Platform::NaarNatief(map);
    if (natief.isEmpty())
        return false;
    // Hidden and system entries count too, so a folder holding nothing else can still be expanded.
    QDirIterator it(natief, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    return it.hasNext();
}

bool LaadKnoop(TCheckBoom& boom, TCheckKnoop* knoop)
{
    if (!knoop || !knoop->Ouder() || knoop->Geladen())
        return false;
    // Read before the children are replaced, so that it can be handed to the new ones below.
    const CheckStaat staat = knoop->Staat();
    boom.WisKinderen(knoop);

    const QString pad = KnoopPad(knoop);
    QList<Platform::MapItem> items;
    Platform::LeesMap(pad, items);
    QStringList mappen;
    QStringList bestanden;
    for (const Platform::MapItem& item : items) {
        // A name with a backslash cannot be part of a path here; the backup walk reports it.
        if (item.ongeldigeNaam)
            continue;
        (item.isMap() ? mappen : bestanden) << item.naam;
    }
    SorteerNamen(mappen);
    SorteerNamen(bestanden);

    // Folders go in while the node has no other children, so the loop below may take each child as
    // a folder. Adding the files earlier would probe them as well.
    boom.VoegKinderen(knoop, TCheckKnoop::Map, mappen);
    for (int i = 0; i < knoop->AantalKinderen(); ++i) {
        TCheckKnoop* kind = knoop->Kind(i);
        if (MapHeeftInhoud(pad + kind->Tekst()))
            boom.Voeg(kind, TCheckKnoop::Plaatshouder, QString());
    }
    boom.VoegKinderen(knoop, TCheckKnoop::Bestand, bestanden);
    // Deels is not handed down, since it does not tell which of the children are checked.
    if (knoop->AantalKinderen() > 0 && staat != CheckStaat::Deels)
        boom.ZetStaat(knoop, staat);
    return true;
}

TCheckKnoop* KnoopVoorPad(TCheckBoom& boom, const QString& pad)
{
    if (boom.AantalWortels() == 0)
        return nullptr;
    TCheckKnoop* k = nullptr;
    const TCheckKnoop* wortel = boom.Wortel(0);
    for (int i = 0; i < wortel->AantalKinderen(); ++i)
        if (StationVanTekst(wortel->Kind(i)->Tekst()).compare(pad.left(2), Qt::CaseInsensitive) == 0)
            k = wortel->Kind(i);
    // Skips the drive part: "D:\Map\a.txt" leaves Map and a.txt. With "D:\" nothing is left and
    // the drive node itself is returned.
    const QStringList delen = pad.mid(3).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    for (const QString& deel : delen) {
        if (!k)
            return nullptr;
        if (!k->Geladen())
            LaadKnoop(boom, k);
        TCheckKnoop* volgende = nullptr;
        // Names must match exactly, case included, unlike the drive letter above.
        for (int i = 0; i < k->AantalKinderen() && !volgende; ++i)
            if (k->Kind(i)->Tekst() == deel)
                volgende = k->Kind(i);
        k = volgende;
    }
    return k;
}

} // namespace SelectieBoom
