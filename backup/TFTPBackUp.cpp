/*
 * Mirrors the selected local folders on an FTP server, packing each file into an archive of its
 * own in TempPad and uploading that. BackUpMapFTP walks disk or selection tree recursively, and
 * BewaarFTP decides per file whether the server copy stays or is replaced. Folders are entered by
 * name from the server's current folder, so each successful entry must be paired with a step up;
 * when that step fails, the disk-full flag is set to halt storing. The walk adds a line to
 * DirStructuur for folders and stored files, and SchrijfStructuur uploads those lines once the
 * walk is done.
 */
#include "TFTPBackUp.h"

#include "StoreItems.h"
#include "TBackUpThread.h"
#include "common/KVQVars.h"
#include "remote/TFTPModule.h"
#include "sets/TCheckKnoop.h"
#include "store/BackUpIndex.h"
#include "store/StructuurBestand.h"

#include <QCollator>
#include <QThread>

#include <algorithm>

using Platform::FtpItem;
using Platform::MapItem;

namespace {

const QString kBackslash = QStringLiteral("\\");
const QString kSelectieRegel =
    QStringLiteral("  (met alle daar geselecteerde bestanden) kon geen back-up worden gemaakt.");

// A name to visit, with its tree node when the folder is partly selected.
struct Naam
{
    QString naam;
    // Null when the whole parent folder is selected: the names then come from disk and the
    // parent's settings apply.
    const TCheckKnoop* kind = nullptr;
};

void Sorteer(QList<Naam>& namen)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The collator compares without regard to case, and the stable sort leaves names it finds
    // equal in the order they were gathered.
    std::stable_sort(namen.begin(), namen.end(), [&collator](const Naam& a, const Naam& b) {
        return collator.compare(a.naam, b.naam) < 0;
    });
}

// A placeholder stands for content never loaded; its empty text would name the folder itself.
bool EchtKind(const TCheckKnoop* kind)
{
    return kind->soort() != TCheckKnoop::Plaatshouder && !kind->Tekst().isEmpty();
}

// The listed entry for a name: the one of exactly that name, else one that differs only in case.
const FtpItem* Zoek(const QList<FtpItem>& lijst, const QString& naam)
{
    // The result points into lijst, so it is valid only as long as that list lives unchanged. Null
    // means neither spelling is there.
    const FtpItem* gevonden = nullptr;
    for (const FtpItem& item : lijst) {
        if (item.naam == naam)
            return &item;
        // Only the first case variant is remembered, and the scan goes on because an exact match
        // may still follow. With "Foto" and "foto" listed in that order, a search for "foto"
        // returns the second.
        if (!gevonden && item.naam.compare(naam, Qt::CaseInsensitive) == 0)
            gevonden = &item;
    }
    return gevonden;
}

// The folders and files of a listing. A name with a separator never reaches a command.
QList<FtpItem> Bruikbaar(const QList<FtpItem>& lijst)
{
    QList<FtpItem> uit;
    for (const FtpItem& item : lijst) {
        // An entry dropped here is invisible to everything that uses the filtered list: it is
        // neither compared, entered nor deleted.
        if (item.soort != FtpItem::Anders && Platform::FtpNaamBruikbaar(item.naam))
            uit.append(item);
    }
    return uit;
}

} // namespace

TFTPBackUp::TFTPBackUp(TFTPModule& ftp) : m_ftp(ftp) {}

bool TFTPBackUp::VerwijderOudeBackUp(TBackUpThread& werker)
{
    // With false the store folder itself stays and only its contents go. The index is left alone
    // when this fails, so it is not removed while stored files may remain.
    if (!VerwijderFTPMap(werker, kStoreMap, false))
        return false;
    for (int poging = 1;; ++poging) {
        if (m_ftp.FTPDelFile(kBackUpInfoBestand))
            return true;
        // An index that is not there has nothing left to describe.
        if (!m_ftp.FTPClient.WijzigingsDatum(kBackUpInfoBestand).isValid())
            return true;
        // Tested after the attempt, so the last failure returns at once; the one-second wait falls
        // only between two attempts.
        if (poging >= kIndexPogingen)
            return false;
        QThread::sleep(1);
    }
}

bool TFTPBackUp::PlaatsBackUpInfo(TBackUpThread& werker, const QString& gestaagd)
{
    (void)werker;
    (void)gestaagd; // staged under its bare name in TempPad, where FTPDelPutFile takes it
    if (!m_ftp.FTPDelPutFile(kBackUpInfoBestand))
        return false;
    // A structure file of an earlier run must never describe this one.
    if (m_ftp.FTPClient.WijzigingsDatum(kStructuurBestand).isValid())
        m_ftp.FTPDelFile(kStructuurBestand);
    return true;
}

bool TFTPBackUp::OpenStoreMap(TBackUpThread& werker, QStringList& mapNamen)
{
    mapNamen.clear();
    // On success the server stays in the store folder, which the drive folders are made in and
    // VerlaatStoreMap leaves again. On failure the position has not moved, so there is nothing to
    // leave.
    if (!m_ftp.FTPClient.WijzigMap(kStoreMap)) {
        werker.VerhoogNiveau(10);
        werker.VoegLogToe({QStringLiteral("- Van map ") + kStoreMap, kSelectieRegel,
                           QStringLiteral("  ChangeDir naar de map op de FTP server is mislukt.")});
        werker.ToonLog();
        // The flag serves as a general stop sign here, not just for a full disk: BackUpMapFTP then
        // only counts the selection as not done.
        werker.ZetDiskVol();
        return false;
    }
    QList<FtpItem> lijst;
    // Without a listing every drive folder is made; one that exists then fails as a drive.
    m_ftp.FTPClient.LeesMap(lijst);
    for (const FtpItem& item : Bruikbaar(lijst)) {
        if (item.soort == FtpItem::Map)
            mapNamen << item.naam;
    }
    return true;
}

bool TFTPBackUp::MaakStationMap(TBackUpThread& werker, const QString& letter)
{
    (void)werker;
    // The name is relative, so this belongs between OpenStoreMap and VerlaatStoreMap.
    return m_ftp.FTPCreateDir(letter);
}

void TFTPBackUp::VerlaatStoreMap(TBackUpThread& werker)
{
    verlaat(werker, kStoreMap, true);
}

// Goes one level up, once for each folder entered. diepte tells whether the folder was counted in
// StructDiepte; naam is used only in the report.
bool TFTPBackUp::verlaat(TBackUpThread& werker, const QString& naam, bool diepte)
{
    if (m_ftp.FTPClient.MapOmhoog()) {
        // Only the walk's own folders are levels of the structure; a removal's are not.
        if (diepte)
            --werker.StructDiepte;
        return true;
    }
    werker.VoegLogToe(
        {QStringLiteral("- Het verlaten va de map ") + naam,
         QStringLiteral("  op de FTP server is mislukt; de back-up kon verder niet meer worden gemaakt.")});
    werker.ToonLog();
    werker.ToonNietGedaan();
    // The server's current folder is no longer known: nothing more may be stored.
    werker.ZetDiskVol();
    return false;
}

// Expects map to exist in the server's current folder and bron to end in a backslash, since names
// are appended to it directly. With heel set everything on disk is taken and knoop serves only for
// counting what is not done. On return the server is back in the parent folder, unless leaving
// failed and the disk-full flag is set.
void TFTPBackUp::BackUpMapFTP(TBackUpThread& werker, const TCheckKnoop* knoop, const QString& bron, bool heel,
                              const QString& map)
{
    TBackupThreadData& data = werker.RunData();
    // Only what is selected counts as not done, as in the local walks.
    if (werker.DiskVol()) {
        werker.TelNietGedaan(knoop, bron, true, heel);
        return;
    }

    QList<Naam> mappen;
    QList<Naam> bestanden;
    if (heel) {
        QList<MapItem> items;
        Platform::LeesMap(bron, items);
        for (const MapItem& item : std::as_const(items)) {
            if (!item.ongeldigeNaam && StructuurNaamGeldig(item.naam)) {
                (item.isMap() ? mappen : bestanden).append({item.naam, nullptr});
            } else if (item.isMap()) {
                // The structure file and the server cannot carry the name: reported, never dropped.
                if (!item.ongeldigeNaam)
                    werker.TelNietGedaan(knoop, bron + item.naam + kBackslash, true, true);
                werker.MeldMapMislukt(bron + item.naam, false);
            } else {
                werker.MeldOngeldigeNaam(bron, item);
            }
        }
    } else {
        for (int i = 0; i < knoop->AantalKinderen(); ++i) {
            const TCheckKnoop* kind = knoop->Kind(i);
            if (!EchtKind(kind) || kind->Staat() == CheckStaat::Uit)
                continue;
            const QString& tekst = kind->Tekst();
            // The disk decides what a node is, not the tree. A selected name that has vanished is
            // therefore treated as a file: it is skipped here if only partly checked, and reported
            // as no longer present by the file loop if fully checked.
            const bool isMap = StoreItems::IsMap(bron + tekst);
            if (!isMap && kind->Staat() != CheckStaat::Aan)
                continue;
            if (StructuurNaamGeldig(tekst)) {
                (isMap ? mappen : bestanden).append({tekst, kind});
            } else if (isMap) {
                werker.TelNietGedaan(kind, bron + tekst + kBackslash, true, kind->Staat() == CheckStaat::Aan);
                werker.MeldMapMislukt(bron + tekst, false);
            } else {
                MapItem item;
                // When the file cannot be found, the report still gets its name, with the other
                // fields at their defaults.
                if (!StoreItems::ZoekBestand(bron + tekst, tekst, item))
                    item.naam = tekst;
                werker.MeldOngeldigeNaam(bron, item);
            }
        }
    }
    Sorteer(mappen);
    Sorteer(bestanden);

    QList<FtpItem> lijst;
    // Entering and listing are tracked apart: a folder that was entered but could not be listed
    // stores nothing, yet must still be left at the end.
    const bool binnen = m_ftp.FTPClient.WijzigMap(map);
    bool gelezen = false;
    if (binnen) {
        ++werker.StructDiepte;
        gelezen = m_ftp.FTPClient.LeesMap(lijst);
    }
    if (!gelezen) {
        werker.VerhoogNiveau(10);
        werker.TelNietGedaan(knoop, bron, true, heel);
        werker.VoegLogToe({QStringLiteral("- Van map ") + bron, kSelectieRegel,
                           QStringLiteral("  ChangeDir naar de map op de FTP server is mislukt.")});
        werker.ToonLog();
    } else {
        // This is a snapshot from before anything is stored here. Lookups and the removal at the
        // end both use it, so they judge what an earlier run left behind.
        lijst = Bruikbaar(lijst);
        // Collects the selected names with a backslash on both sides of each, for example
        // "\Foto\brief.txt\", so that verwijderNietGeselecteerd can search for whole names.
        QString namen = kBackslash;

        for (const Naam& f : std::as_const(mappen)) {
            const TCheckKnoop* kind = heel ? knoop : f.kind;
            // heel has to be tested first, because f.kind is null in a wholly selected folder. A
            // partly checked child gives false, and its own children are then taken from the tree.
            const bool kindHeel = heel || f.kind->Staat() == CheckStaat::Aan;
            const QString kindBron = bron + f.naam + kBackslash;
            // Tested for each folder, because the recursion for the previous one may have lost the
            // server's position.
            if (werker.DiskVol()) {
                werker.TelNietGedaan(kind, kindBron, true, kindHeel);
                continue;
            }
            // Noted before the folder is made, so a selected folder that fails below is not taken
            // for an unselected one and removed.
            if (!heel)
                namen += f.naam + kBackslash;
            bool ok;
            const FtpItem* e = data.CheckBestaat ? Zoek(lijst, f.naam) : nullptr;
            // An existing folder is reused with its contents; the recursion compares what is
            // inside it.
            if (e && e->soort == FtpItem::Map)
                ok = true;
            else if (e) // an earlier run stored a file of this name
                ok = m_ftp.FTPDelFile(e->naam) && m_ftp.FTPCreateDir(f.naam);
            else
                ok = m_ftp.FTPCreateDir(f.naam);
            if (ok) {
                // Written before the recursion, so a folder's line precedes those of its contents.
                // StructDiepte was already raised on entering the current folder, and the
                // recursion raises it once more for the files inside.
                werker.DirStructuur << StructuurMapRegel(werker.StructDiepte, f.naam);
                BackUpMapFTP(werker, kind, kindBron, kindHeel, f.naam);
            } else {
                werker.VerhoogNiveau(10);
                werker.TelNietGedaan(kind, kindBron, true, kindHeel);
                werker.VoegLogToe({QStringLiteral("- Van map ") + bron + f.naam, kSelectieRegel,
                                   QStringLiteral("  De map kon niet worden aangemaakt op de FTP server.")});
                werker.ToonLog();
            }
        }

        for (const Naam& n : std::as_const(bestanden)) {
            const QString pad = bron + n.naam;
            MapItem item;
            if (werker.DiskVol()) {
                if (StoreItems::ZoekBestand(pad, n.naam, item))
                    werker.TelNietGedaanBestand(item.grootte);
                werker.ToonNietGedaan();
                werker.ToonVoortgangCompressie();
                continue;
            }
            // A checked file that vanished keeps its place, so its server copy is not removed.
            if (!heel)
                namen += n.naam + kBackslash;
            if (StoreItems::ZoekBestand(pad, n.naam, item)) {
                BewaarFTP(werker, bron, item, lijst);
            } else {
                werker.VerhoogNiveau(3);
                werker.TelNietGedaanBestand(0);
                werker.VoegLogToe(
                    {QStringLiteral("- Van bestand ") + pad,
                     QStringLiteral(
                         "  kon geen back-up worden gemaakt; het bestand is niet meer aanwezig.")});
                werker.ToonLog();
                werker.ToonNietGedaan();
            }
            werker.ToonVoortgangCompressie();
        }

        // Skipped once the position is lost, since deletions go by bare name and could hit another
        // folder. A wholly selected folder loses what has no original on disk; a partly selected
        // one also loses what is merely unselected, even if its original exists.
        if (!werker.DiskVol() && data.CheckDirFiles) {
            if (heel)
                verwijderNietOrigineel(werker, bron, lijst);
            else
                verwijderNietGeselecteerd(werker, namen, lijst);
        }
    }
    // Also needed when the listing failed: otherwise the next sibling folder would be sought one
    // level too deep.
    if (binnen)
        verlaat(werker, map, true);
}

// Works in three steps: clear or keep the server copy, pack into TempPad, upload. lijst must be
// the listing of the server's current folder. Each way out counts the file as done or reports it
// as not done.
void TFTPBackUp::BewaarFTP(TBackUpThread& werker, const QString& bron, const MapItem& item,
                           const QList<FtpItem>& lijst)
{
    const QString& naam = item.naam;
    const QString s = bron + naam;
    werker.ZetBezig(QStringLiteral("Back-up van ") + naam);

    bool schrijf = true;
    if (werker.RunData().CheckBestaat) {
        if (const FtpItem* e = Zoek(lijst, naam)) {
            if (e->soort == FtpItem::Map) {
                // A stored folder now stands where the file must go, so it is removed with all its
                // contents first.
                schrijf = VerwijderFTPMap(werker, e->naam, true);
                if (!schrijf)
                    werker.MeldNietVerwijderd(s, item.grootte);
            } else {
                // The server keeps no times, so fast mode always goes by the archive attribute.
                schrijf = !werker.RunData().Opties.snelleModus || (item.attributen & Platform::faArchive);
                // The old copy goes before the new one is packed. In fast mode a file with a clear
                // archive attribute leaves schrijf false: nothing is deleted, and the branch below
                // counts the file with the size the server already holds. If the deletion fails,
                // the file is not stored.
                if (schrijf && !m_ftp.FTPDelFile(e->naam)) {
                    werker.MeldNietVerwijderd(s, item.grootte);
                    schrijf = false;
                } else if (!schrijf) {
                    werker.TelGedaan(item.grootte, e->grootte);
                    werker.DirStructuur << StructuurBestandRegel(werker.StructDiepte, naam, e->grootte);
                }
            }
        }
    }
    if (!schrijf)
        return;

    TZipComponent& zip = werker.Zip();
    const QString gestaagd = TempPad + naam;
    // Clears what an earlier file left, so a code read below belongs to this one.
    zip.WisFout();
    int foutCode = 0;
    QString foutMelding;
    bool gelukt = true;
    // A staged file left behind would be added to instead of replaced.
    if (Platform::BestandBestaat(gestaagd) && !Platform::VerwijderBestand(gestaagd)) {
        foutCode = Platform::LaatsteFoutCode();
        foutMelding = Platform::LaatsteFoutTekst();
        gelukt = false;
    } else if (!zip.Add(gestaagd, s)) {
        foutCode = zip.FoutCode();
        foutMelding = zip.FoutMelding();
        Platform::VerwijderBestand(gestaagd);
        gelukt = false;
    }
    if (!gelukt) {
        werker.VerhoogNiveau(5);
        werker.TelNietGedaanBestand(item.grootte);
        werker.VoegLogToe({QStringLiteral("- Van bestand ") + s,
                           QStringLiteral("  kon geen back-up worden gemaakt; foutcode: ") +
                               QString::number(foutCode) + QLatin1Char(' ') + foutMelding +
                               QLatin1Char('.')});
        werker.ToonLog();
        werker.ToonNietGedaan();
        return;
    }

    const qint64 opgeslagen = zip.ArchiefGrootte();
    // Only a completed upload adds the structure line, so a failed file is not listed as stored.
    if (m_ftp.FTPPutFile(naam)) {
        werker.TelGedaan(item.grootte, opgeslagen);
        werker.DirStructuur << StructuurBestandRegel(werker.StructDiepte, naam, opgeslagen);
        return;
    }
    // The component already took the source's archive attribute; a later fast run must not take
    // a half-uploaded copy for a good one.
    const quint32 attributen = Platform::LeesAttributen(s);
    // When the attributes could not be read, the value is a marker rather than a set of bits and
    // must not be written back. Otherwise the bit is added to the existing ones, so a read-only
    // file stays read-only.
    if (attributen != Platform::kGeenAttributen)
        Platform::ZetAttributen(s, attributen | Platform::faArchive);
    werker.VerhoogNiveau(5);
    werker.TelNietGedaanBestand(item.grootte);
    werker.VoegLogToe({QStringLiteral("- Van bestand ") + s,
                       QStringLiteral("  kon geen back-up worden gemaakt; FTP upload mislukt.")});
    werker.ToonLog();
    werker.ToonNietGedaan();
}

// Call it after the walk, when DirStructuur is complete, and with the server back in the folder
// that holds the store folder, because the upload goes by bare name.
void TFTPBackUp::SchrijfStructuur(TBackUpThread& werker)
{
    werker.ZetBezig(QStringLiteral("Back-up structuur wegschrijven"));
    const QString gestaagd = TempPad + kStructuurBestand;
    if (Platform::BestandBestaat(gestaagd))
        Platform::VerwijderBestand(gestaagd);
    QString reden;
    bool gelukt = SchrijfStructuurBestand(gestaagd, werker.DirStructuur, reden);
    if (gelukt) {
        gelukt = m_ftp.FTPDelPutFile(kStructuurBestand);
    } else {
        // Nothing usable to upload; one block says it.
        Platform::VerwijderBestand(gestaagd);
    }
    // Failure to write and failure to upload end in the same report at level 20.
    if (!gelukt) {
        werker.VoegLogToe(AfbreekRegelsStructuur());
        werker.VerhoogNiveau(20);
        werker.ToonLog();
    }
}

// Empties a folder depth first, since an FTP server normally refuses to remove one that is not
// empty. The first failure ends the work and leaves the rest in place. zelf tells whether the
// emptied folder goes too.
bool TFTPBackUp::VerwijderFTPMap(TBackUpThread& werker, const QString& naam, bool zelf)
{
    bool resultaat = true;
    const bool binnen = m_ftp.FTPClient.WijzigMap(naam);
    QList<FtpItem> lijst;
    if (!binnen || !m_ftp.FTPClient.LeesMap(lijst)) {
        resultaat = false;
    } else {
        lijst = Bruikbaar(lijst);
        for (const FtpItem& item : std::as_const(lijst)) {
            if (!resultaat)
                break;
            if (item.soort != FtpItem::Map)
                continue;
            werker.ZetBezig(QStringLiteral("Niet-originelen verwijderen: ") + item.naam);
            resultaat = VerwijderFTPMap(werker, item.naam, true);
        }
        for (const FtpItem& item : std::as_const(lijst)) {
            if (!resultaat)
                break;
            if (item.soort != FtpItem::Bestand)
                continue;
            werker.ZetBezig(QStringLiteral("Niet-originelen verwijderen: ") + item.naam);
            resultaat = m_ftp.FTPDelFile(item.naam);
        }
    }
    // The folder is left even after a failed deletion, so the caller's position stays right. A
    // failed step up turns the result false, which keeps the levels above from deleting by name in
    // the wrong folder.
    if (binnen && !verlaat(werker, naam, false))
        resultaat = false;
    // Must follow the step up, because naam is relative to the parent.
    if (zelf && resultaat)
        resultaat = m_ftp.FTPClient.VerwijderMap(naam);
    return resultaat;
}

void TFTPBackUp::verwijderItem(TBackUpThread& werker, const FtpItem& item)
{
    werker.ZetBezig(QStringLiteral("Niet-originelen verwijderen: ") + item.naam);
    // What cannot go stays; the removal reports nothing.
    if (item.soort == FtpItem::Map)
        VerwijderFTPMap(werker, item.naam, true);
    else
        m_ftp.FTPDelFile(item.naam);
}

void TFTPBackUp::verwijderNietOrigineel(TBackUpThread& werker, const QString& bron,
                                        const QList<FtpItem>& lijst)
{
    for (const FtpItem& item : lijst) {
        // Removing a folder means entering and leaving it, so an earlier item can lose the
        // position; the remaining names would then point elsewhere.
        if (werker.DiskVol())
            return;
        werker.ZetBezig(QStringLiteral("Niet-originelen controleren: ") + item.naam);
        const QString pad = bron + item.naam;
        const bool origineel =
            item.soort == FtpItem::Map ? StoreItems::IsMap(pad) : Platform::BestandBestaat(pad);
        if (!origineel)
            verwijderItem(werker, item);
    }
}

void TFTPBackUp::verwijderNietGeselecteerd(TBackUpThread& werker, const QString& namen,
                                           const QList<FtpItem>& lijst)
{
    // Both sides are put in upper case, so a server name that differs only in case from a selected
    // one is kept.
    const QString hoofd = namen.toUpper();
    for (const FtpItem& item : lijst) {
        if (werker.DiskVol())
            return;
        werker.ZetBezig(QStringLiteral("Niet-originelen controleren: ") + item.naam);
        // The separators force a match on the whole name. With "\FOTO\BRIEF.TXT\", the server's
        // "foto" is found as "\FOTO\" and stays, while "rief.txt" gives "\RIEF.TXT\", is not found
        // and is removed.
        if (!hoofd.contains(kBackslash + item.naam.toUpper() + kBackslash))
            verwijderItem(werker, item);
    }
}
