/*
 * Builds the check tree of a backup and turns its nodes back into store paths. Both builders begin
 * with the same head, which also sets RootDiepte, the number of levels from the top that are not
 * part of a store path. A server backup is then filled in completely from its structure, while a
 * local one gets placeholders that are replaced by real content when a node is loaded. A builder
 * must therefore run before any node is loaded or turned into a path.
 */
#include "RestoreBoom.h"

#include "platform/Bestanden.h"
#include "platform/Stations.h"
#include "sets/SelectieBoom.h"
#include "sets/TCheckBoom.h"

namespace RestoreBoom {

namespace {

const QChar kSchuin = QLatin1Char('\\');

// The caption of a drive of the backup: its display name when present here, else the form that
// tells the user it is not.
QString StationTekst(QChar letter, quint32 masker, bool& onbekend)
{
    // 'C' gives bit 2, so mask value 4 means it is present. A lower-case 'c' gives 34 and counts
    // as unknown, so callers pass capitals; the range test also keeps the shift within the mask.
    const int bit = letter.unicode() - 'A';
    if (bit >= 0 && bit < 26 && (masker & (1u << bit)))
        return Platform::StationWeergaveNaam(letter);
    // Only ever raised here; BouwKop clears it once per tree, so one unknown drive is enough to
    // leave it set.
    onbekend = true;
    return QStringLiteral("Onbekend station (") + letter + QStringLiteral(":)");
}

bool IsStationsMap(const QString& naam)
{
    return naam.size() == 1 && naam.at(0) >= QLatin1Char('A') && naam.at(0) <= QLatin1Char('Z');
}

// Voeg returns the new node, which becomes the parent for the next level down; the order of the
// structure is kept.
void VoegNiveauToe(TCheckBoom& boom, TCheckKnoop* ouder, const TStructuurKnoop& niveau)
{
    for (const TStructuurKnoop& kind : niveau.Kinderen) {
        if (kind.IsMap)
            VoegNiveauToe(boom, boom.Voeg(ouder, TCheckKnoop::Map, kind.Naam), kind);
        else
            boom.Voeg(ouder, TCheckKnoop::Bestand, kind.Naam);
    }
}

// The top node and, for a single root, its drive and the chain of Origineel's folders; answers the
// node whose children are the store's top-level entries.
TCheckKnoop* BouwKop(TCheckBoom& boom, TBackUpData& data, quint32 masker)
{
    TCheckKnoop* k = boom.Voeg(nullptr, TCheckKnoop::Wortel, kWortelTekst);
    data.SourceOnbekend = false;
    if (data.MultiDisk) {
        // With several drives only the top node is skipped, so the drive itself is the first part
        // of a store path.
        data.RootDiepte = 1;
        return k;
    }
    k = boom.Voeg(k, TCheckKnoop::Station,
                  StationTekst(data.Origineel.at(0).toUpper(), masker, data.SourceOnbekend));
    data.RootDiepte = 2;
    // mid(3) drops the drive part: "C:\Data\Klant" gives Data and Klant and raises RootDiepte from
    // 2 to 4, while "C:\" gives no folders and leaves it at 2.
    const QStringList keten = data.Origineel.mid(3).split(kSchuin, Qt::SkipEmptyParts);
    for (const QString& deel : keten) {
        k = boom.Voeg(k, TCheckKnoop::Map, deel);
        ++data.RootDiepte;
    }
    return k;
}

} // namespace

void BouwStructuurBoom(TCheckBoom& boom, TBackUpData& data)
{
    boom.Wis();
    const quint32 masker = Platform::StationMasker();
    TCheckKnoop* kop = BouwKop(boom, data, masker);
    if (!data.MultiDisk) {
        VoegNiveauToe(boom, kop, data.Structuur);
        return;
    }
    // The reader let only drive letters through at the top.
    for (const TStructuurKnoop& station : data.Structuur.Kinderen) {
        TCheckKnoop* knoop = boom.Voeg(kop, TCheckKnoop::Station,
                                       StationTekst(station.Naam.at(0), masker, data.SourceOnbekend));
        VoegNiveauToe(boom, knoop, station);
    }
}

// Reads no deeper than the store's top level; the rest waits for LaadKnoop.
void BouwMapBoom(TCheckBoom& boom, TBackUpData& data, QStringList* weggelaten)
{
    boom.Wis();
    const quint32 masker = Platform::StationMasker();
    TCheckKnoop* kop = BouwKop(boom, data, masker);

    if (data.MultiDisk) {
        QList<Platform::MapItem> items;
        Platform::LeesMap(data.Plaats, items);
        for (const Platform::MapItem& item : std::as_const(items)) {
            if (!item.isMap())
                continue;
            // Tested before the drive-letter check, so a folder with an unusable name is reported
            // and not passed over in silence.
            if (item.ongeldigeNaam) {
                if (weggelaten)
                    *weggelaten << data.Plaats + item.naam;
                continue;
            }
            // Anything else in the store folder is not a drive of the backup.
            if (!IsStationsMap(item.naam))
                continue;
            TCheckKnoop* station = boom.Voeg(kop, TCheckKnoop::Station,
                                             StationTekst(item.naam.at(0), masker, data.SourceOnbekend));
            // The placeholder makes a drive expandable, so an empty drive folder gets none.
            if (SelectieBoom::MapHeeftInhoud(data.Plaats + item.naam))
                boom.Voeg(station, TCheckKnoop::Plaatshouder, QString());
        }
        return;
    }
    boom.Voeg(kop, TCheckKnoop::Plaatshouder, QString());
}

bool LaadKnoop(TCheckBoom& boom, TCheckKnoop* knoop, const TBackUpData& data, QStringList* weggelaten)
{
    if (!knoop || !knoop->Ouder() || knoop->Geladen())
        return false;
    // Remembered before the children are replaced, because the new ones must take over the state
    // the user saw on the closed node.
    const CheckStaat staat = knoop->Staat();
    const QString map = data.Plaats + RelatiefPad(knoop, data);
    boom.WisKinderen(knoop);

    QList<Platform::MapItem> items;
    Platform::LeesMap(map, items);
    QStringList mappen;
    QStringList bestanden;
    for (const Platform::MapItem& item : std::as_const(items)) {
        if (item.ongeldigeNaam) {
            if (weggelaten)
                *weggelaten << map + item.naam;
            continue;
        }
        (item.isMap() ? mappen : bestanden) << item.naam;
    }
    SelectieBoom::SorteerNamen(mappen);
    SelectieBoom::SorteerNamen(bestanden);

    boom.VoegKinderen(knoop, TCheckKnoop::Map, mappen);
    // At this point the children are folders only. The files are added after this loop, otherwise
    // they would be examined as folders too.
    for (int i = 0; i < knoop->AantalKinderen(); ++i) {
        TCheckKnoop* kind = knoop->Kind(i);
        if (SelectieBoom::MapHeeftInhoud(map + kind->Tekst()))
            boom.Voeg(kind, TCheckKnoop::Plaatshouder, QString());
    }
    // After this the old state goes to the new children, except Deels, which does not say which of
    // them were checked.
    boom.VoegKinderen(knoop, TCheckKnoop::Bestand, bestanden);
    // A checked folder's content comes in checked.
    if (knoop->AantalKinderen() > 0 && staat != CheckStaat::Deels)
        boom.ZetStaat(knoop, staat);
    return true;
}

// Walks up to the top node and joins the captions from RootDiepte on. With "C:\Data\Klant" as
// origin the depth is 4, so a node Brieven below Klant gives "Brieven\" and Klant itself gives an
// empty path. A file node gets a closing backslash as well.
QString RelatiefPad(const TCheckKnoop* knoop, const TBackUpData& data)
{
    QList<const TCheckKnoop*> keten;
    for (const TCheckKnoop* k = knoop; k; k = k->Ouder())
        keten.prepend(k);
    QString pad;
    for (qsizetype i = data.RootDiepte; i < keten.size(); ++i) {
        const QString& tekst = keten.at(i)->Tekst();
        // A drive node's caption ends in "X:)"; its store folder is the letter.
        if (data.MultiDisk && i == 1)
            pad += tekst.size() >= 3 ? QString(tekst.at(tekst.size() - 3)) : QString();
        else
            pad += tekst;
        pad += kSchuin;
    }
    return pad;
}

QString WeggelatenMelding(const QStringList& weggelaten)
{
    if (weggelaten.isEmpty())
        return {};
    return QStringLiteral("De volgende namen in de back-up bevatten een \"\\\" en kunnen niet worden "
                          "teruggezet; ze worden niet getoond:\n") +
           weggelaten.join(QLatin1Char('\n'));
}

} // namespace RestoreBoom
