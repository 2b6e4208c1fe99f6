/*
 * Restores or checks a backup whose store is on the FTP server. Begin ties the source to a run,
 * BepaalRoot finds the node where the store's entries start, TelGrootte adds up the selection and
 * ZetTerug walks it; without a root the last two have nothing to walk. Three positions move
 * together during the walk: the node in the page's tree, the item in the structure tree and the
 * current folder on the server, with m_lijstPad recording the last. Files pass one at a time
 * through the temporary folder to TRestoreWerk, which also receives the counts and messages.
 */
#include "TFTPBron.h"

#include "TRestoreKnoop.h"
#include "TRestoreWerk.h"
#include "common/KVQVars.h"
#include "platform/Bestanden.h"
#include "remote/TFTPModule.h"
#include "store/BackUpIndex.h"
#include "store/RunLijst.h"
#include "store/TStructuurKnoop.h"

namespace {

const QChar kSchuin = QLatin1Char('\\');

// The structure item that stands for the i-th child of a tree node; null when the two do not
// agree, which a tree built from this structure never shows.
const TStructuurKnoop* Paar(const TRestoreKnoop& kind, const TStructuurKnoop& map, size_t i)
{
    // Position alone is not trusted: the name and the kind have to agree too, so a folder node
    // "Foto" beside a file item "Foto" gives null. Callers skip such an entry. A drive node is
    // compared by its letter instead of its text.
    if (i >= static_cast<size_t>(map.Kinderen.size()))
        return nullptr;
    const TStructuurKnoop& item = map.Kinderen.at(static_cast<qsizetype>(i));
    const bool gelijk = kind.soort == TCheckKnoop::Station ? QString(kind.StationLetter()) == item.Naam
                                                           : kind.tekst == item.Naam;
    if (!gelijk || item.IsMap != (kind.soort != TCheckKnoop::Bestand))
        return nullptr;
    return &item;
}

} // namespace

void TFTPBron::Begin(TRestoreWerk& werk)
{
    // Everything left from an earlier run is reset here, so one object can serve several runs.
    // m_rootMap points into the run's own backup data, which has to outlive the walk.
    TRestoreBron::Begin(werk);
    m_root = nullptr;
    m_rootMap = &werk.BackUp().Structuur;
    m_afgebroken = false;
    m_lijstPad.clear();
}

TRestoreBron::Lijst TFTPBron::HaalLijst(QString& bestand, QString& spoor, QString& reden)
{
    Platform::FtpClient& ftp = m_ftp.FTPClient;
    const QStringList map = ftp.HuidigeMap();
    if (map.isEmpty())
        return Lijst::Geen;
    // The run list sits one level above the store, so the last component is dropped: a current
    // folder of three names gives a customer folder of two.
    const QStringList klant = map.mid(0, map.size() - 1);
    spoor = m_ftp.LijstSpoor(klant);
    bestand = TempPad + Platform::TijdelijkeFtpNaam(kRunLijstBestand);
    bool gehaald = ftp.GaNaar(klant) && ftp.Haal(kRunLijstBestand, bestand);
    // The answer and the reason are taken before the walk's folder is entered again, because that
    // is another server command with an answer of its own.
    const int antwoord = ftp.LaatsteAntwoord();
    reden = ftp.Reden();
    // Where the walk expects to stand, also after a failure.
    const bool terug = ftp.GaNaar(map);
    // Without the way back every later folder change would start from the wrong place, so this
    // counts as a failure even when the list did arrive, and the download is removed.
    if (!terug) {
        Platform::VerwijderBestand(bestand);
        reden = ftp.Reden();
        return Lijst::Fout;
    }
    // Only in this outcome does the file stay on disk, at the path in bestand, for the caller to
    // use.
    if (gehaald)
        return Lijst::Opgehaald;
    Platform::VerwijderBestand(bestand);
    // Only the server's refusal says there is none; a failing connection does not.
    return antwoord >= 500 && antwoord < 600 ? Lijst::Geen : Lijst::Fout;
}

void TFTPBron::BepaalRoot()
{
    // The walk starts where the store's own entries hang: the top node with several drives, else
    // the last folder of Origineel's chain; it enters every server folder on the way down itself.
    const TBackUpData& backup = m_werk->BackUp();
    // RootDiepte counts the top node, so the loop takes one step fewer: 1 stays at the top, and 4,
    // for an Origineel of two folders, goes down three times. A node on the way without exactly
    // one child ends the search with null, after which TelGrootte and ZetTerug walk nothing.
    const TRestoreKnoop* k = m_werk->Wortel();
    for (int diepte = 1; k && diepte < backup.RootDiepte; ++diepte)
        k = k->kinderen.size() == 1 ? &k->kinderen.front() : nullptr;
    m_root = k;
}

bool TFTPBron::gestopt() const
{
    return m_afgebroken || m_werk->Afgebroken();
}

void TFTPBron::TelGrootte()
{
    if (m_root)
        telGrootte(*m_root, *m_rootMap, false);
    m_werk->ToonTotaal();
}

// Counts every file below a structure folder without looking at ticks, which is right only for a
// folder that is ticked completely.
void TFTPBron::telAlles(const TStructuurKnoop& map, bool nietGedaan)
{
    for (const TStructuurKnoop& item : map.Kinderen) {
        if (item.IsMap)
            telAlles(item, nietGedaan);
        else if (nietGedaan)
            m_werk->TelNietGedaan(item.Grootte);
        else
            m_werk->TelTotaal(item.Grootte);
    }
}

// Serves two moments: before the walk it adds the ticked files to the total, and during the walk
// it books the ticked files of a folder that could not be handled as not restored. Using one
// selection rule for both keeps the two figures in agreement.
void TFTPBron::telGrootte(const TRestoreKnoop& knoop, const TStructuurKnoop& map, bool nietGedaan)
{
    for (size_t i = 0; i < knoop.kinderen.size(); ++i) {
        const TRestoreKnoop& kind = knoop.kinderen[i];
        const TStructuurKnoop* item = Paar(kind, map, i);
        if (!item || kind.staat == CheckStaat::Uit)
            continue;
        if (!item->IsMap) {
            if (nietGedaan)
                m_werk->TelNietGedaan(item->Grootte);
            else
                m_werk->TelTotaal(item->Grootte);
        } else if (kind.staat == CheckStaat::Aan) {
            telAlles(*item, nietGedaan);
        } else {
            // A partly ticked folder is entered node by node, so that its unticked children stay
            // out of the count.
            telGrootte(kind, *item, nietGedaan);
        }
    }
    if (nietGedaan)
        m_werk->ToonVoortgang();
    else
        m_werk->ToonTotaal();
}

void TFTPBron::ZetTerug()
{
    if (!m_root)
        return;
    const TRestoreThreadData& data = m_werk->Data();
    const bool meerdereBackUp = m_werk->BackUp().MultiDisk;
    if (m_werk->Controle()) {
        // A check names the store's items as they stand in the customer folder.
        zetMapTerug(*m_root, *m_rootMap, kStoreMap + kSchuin, QString(), meerdereBackUp, true);
    } else if (data.Origineel && meerdereBackUp) {
        // Each drive's files go back to that drive's own root, so there is no common target folder
        // to make first.
        zetMapTerug(*m_root, *m_rootMap, QString(), QString(), true, true);
    } else if (!m_werk->MaakDoel(data.NaarPad)) {
        m_werk->Meld(20,
                     {QStringLiteral("- De geselecteerde bestanden konden niet worden teruggezet, de map kon "
                                     "niet worden aangemaakt.")});
    } else if (data.MeerdereSchijven) {
        zetMapTerug(*m_root, *m_rootMap, QString(), data.NaarPad, true, data.Origineel);
    } else {
        // Plaats only serves as the start of the paths in messages; the files themselves come from
        // the server's current folder.
        zetMapTerug(*m_root, *m_rootMap, m_werk->BackUp().Plaats, data.NaarPad, false, data.Origineel);
    }
    // What the walk did not reach after it was broken off counts as not restored.
    if (m_afgebroken)
        m_werk->TelRestNietGedaan();
}

// Handles one folder level, with the server connection already standing in that folder. src is the
// path used in messages, dst the target folder ending in a backslash, stationsNiveau says that the
// children are drives, and tak that folders must be made from here on. On a normal return the
// connection stands in the same folder again.
void TFTPBron::zetMapTerug(const TRestoreKnoop& knoop, const TStructuurKnoop& map, const QString& src,
                           const QString& dst, bool stationsNiveau, bool tak)
{
    // Where the selection does not branch, a single ticked folder is followed down without making
    // it, so the first level that branches lands in the target itself.
    int gekozen = 0;
    for (const TRestoreKnoop& kind : knoop.kinderen)
        gekozen += kind.staat != CheckStaat::Uit;
    // With only Foto\2020 chosen and A and B ticked inside it, Foto and 2020 each count one choice
    // and are not made; at 2020 the count is 2, so A and B are made directly in the target. A
    // ticked file counts as a choice too.
    const bool maakMappen = tak || gekozen > 1;
    const bool origineel = m_werk->Data().Origineel;
    // The comparison reads the server's current folder, so it has to come before the loop moves
    // the connection.
    if (m_werk->Controle())
        vergelijkMetServer(map, src);
    else if (!dst.isEmpty())
        m_werk->HeelAchtergelaten(dst);

    for (size_t i = 0; i < knoop.kinderen.size() && !gestopt(); ++i) {
        const TRestoreKnoop& kind = knoop.kinderen[i];
        const TStructuurKnoop* item = Paar(kind, map, i);
        // An unticked entry costs nothing on the server.
        if (!item || kind.staat == CheckStaat::Uit)
            continue;
        const QString& naam = item->Naam;
        if (!item->IsMap) {
            haalBestandOp(*item, src, dst);
            m_werk->ToonVoortgang();
            continue;
        }

        // Without folders to make, doel stays equal to dst and the next level writes to the same
        // target. For drive C with target "D:\Terug\" the messages show "C:\", and the files go to
        // "C:\" for an original restore or to "D:\Terug\C\" when folders are made.
        QString doel = dst;
        QString meld;
        bool opStationsRoot = false;
        if (stationsNiveau) {
            meld = m_werk->Controle() ? src + naam + kSchuin : naam + QStringLiteral(":\\");
            if (origineel) {
                // A drive's root is neither made nor changed.
                opStationsRoot = true;
                doel = meld;
            } else if (maakMappen) {
                doel = dst + naam + kSchuin;
            }
        } else {
            meld = src + naam + kSchuin;
            if (maakMappen)
                doel = dst + naam + kSchuin;
        }

        // The target folder is made before the server folder is entered: if that fails, the
        // connection has not moved and the loop can go on with the next entry.
        const bool gemaakt = !maakMappen || opStationsRoot || m_werk->MaakDoelMap(dst, naam, src + naam);
        if (!gemaakt) {
            telGrootte(kind, *item, true);
        } else if (!m_ftp.FTPClient.WijzigMap(naam)) {
            // A refused folder costs only its own files, but a lost connection ends the walk,
            // since no later entry could be fetched either.
            if (!m_ftp.FTPClient.Verbonden()) {
                breekAf();
                return;
            }
            if (m_werk->Controle()) {
                m_werk->ZagInLijst(lijstPad(naam), true);
                m_werk->MeldControle(
                    10, true, src + naam,
                    QStringLiteral("  ontbreekt op de FTP server of kan niet worden geopend: ") +
                        m_ftp.FTPClient.Fout() + QLatin1Char('.'));
            } else {
                m_werk->Meld(
                    10, {QStringLiteral("- De bestanden uit map ") + src + naam,
                         QStringLiteral("  konden niet worden teruggezet; de map kon op de FTP server niet "
                                        "worden geopend: ") +
                             m_ftp.FTPClient.Fout() + QLatin1Char('.')});
            }
            telGrootte(kind, *item, true);
        } else {
            // m_lijstPad grows only after the server accepted the folder and shrinks again before
            // anything below can return, so it keeps matching the folder the walk is in.
            m_lijstPad.append(naam);
            if (m_werk->Controle())
                m_werk->ZagInLijst(m_lijstPad.join(QLatin1Char('/')));
            // Drives occur only at the top level, hence false. maakMappen goes along as tak, so
            // once the selection has branched all deeper folders are made, even where a single one
            // is ticked.
            zetMapTerug(kind, *item, meld, doel, false, maakMappen);
            m_lijstPad.removeLast();
            // Without the way back up the walk would go on in the wrong folder.
            if (!m_afgebroken && !m_ftp.FTPClient.MapOmhoog()) {
                breekAf();
                return;
            }
        }
        m_werk->ToonVoortgang();
    }
}

void TFTPBron::haalBestandOp(const TStructuurKnoop& bestand, const QString& src, const QString& dst)
{
    const QString& naam = bestand.Naam;
    m_werk->ZetBezigBestand(naam);
    const QString meldPad = src + naam;
    bool vervang = false;
    // Asked before the download, so nothing is fetched for a file that gets no place.
    if (!m_werk->MaakPlek(dst, naam, meldPad, bestand.Grootte, vervang))
        return;
    const QString archief = TempPad + naam;
    qint64 opgehaald = 0;
    // At least 1, because the size is the divisor in the progress callback and an empty file would
    // otherwise divide by zero.
    const qint64 grootte = qMax<qint64>(1, bestand.Grootte);
    // The callback gets the size of each new portion and adds them up: 400 and another 400 of 1000
    // bytes report 0.4 and then 0.8.
    m_ftp.FTPClient.Onderweg = [this, &opgehaald, grootte](qint64 n) {
        m_werk->OphalenDeel(grootte, double(opgehaald += n) / double(grootte));
    };
    const bool opgehaaldGelukt = m_ftp.FTPGetFile(naam);
    // The callback refers to local variables of this call, so it has to be taken off before any
    // return; a later transfer would otherwise write to variables that no longer exist.
    m_ftp.FTPClient.Onderweg = {};
    if (!opgehaaldGelukt) {
        // Nothing was put in place: the user's file never left its name.
        Platform::VerwijderBestand(archief);
        // This file is not counted here: breekAf sets m_afgebroken, and ZetTerug then books
        // everything unhandled through TelRestNietGedaan.
        if (!m_ftp.FTPClient.Verbonden()) {
            breekAf();
            return;
        }
        const int antwoord = m_ftp.FTPClient.LaatsteAntwoord();
        if (m_werk->Controle())
            m_werk->ZagInLijst(lijstPad(naam));
        // A local file that could not be written is no failure of the server: the line says so.
        const int lokaal = m_ftp.FTPClient.LokaleFout();
        if (!m_werk->Controle())
            m_werk->Meld(5,
                         {QStringLiteral("- Het bestand ") + meldPad,
                          lokaal ? QStringLiteral("  kon niet worden teruggezet; ophalen vanaf de FTP server "
                                                  "mislukt, foutcode: ") +
                                       QString::number(lokaal) + QLatin1Char(' ') +
                                       Platform::FoutTekst(lokaal) + QLatin1Char('.')
                                 : QStringLiteral("  kon niet worden teruggezet; ophalen vanaf de FTP server "
                                                  "mislukt.")});
        else if (antwoord >= 500 && antwoord < 600)
            // Only the server's refusal says the file is not there.
            m_werk->MeldControle(5, false, meldPad, QStringLiteral("  ontbreekt op de FTP server."));
        else
            m_werk->MeldControle(5, false, meldPad,
                                 QStringLiteral("  kon niet van de FTP server worden opgehaald: ") +
                                     m_ftp.FTPClient.Reden() + QLatin1Char('.'));
        m_werk->TelNietGedaan(bestand.Grootte);
        return;
    }
    // A check needs the archive only for Controleer and puts nothing in the target, so the path
    // ends here with the download removed.
    if (m_werk->Controle()) {
        m_werk->Controleer(archief, naam, meldPad, bestand.Grootte, bestand.Grootte, lijstPad(naam));
        Platform::VerwijderBestand(archief);
        return;
    }
    // The download has to stay until Plaats returns, because it is the source of the restored
    // file; it is removed afterwards whatever the outcome.
    m_werk->Plaats(archief, dst, naam, meldPad, bestand.Grootte, std::nullopt, vervang, lijstPad(naam));
    Platform::VerwijderBestand(archief);
}

QString TFTPBron::lijstPad(const QString& naam) const
{
    // Joined with slashes, unlike the backslashes in messages: inside C and Foto, "a.jpg" gives
    // "C/Foto/a.jpg". m_lijstPad itself does not change.
    return (m_lijstPad + QStringList{naam}).join(QLatin1Char('/'));
}

void TFTPBron::breekAf()
{
    // The flag makes the loops of all outer levels stop and keeps them from going up a folder on
    // the server, so this message appears once for each broken walk.
    m_afgebroken = true;
    m_werk->Meld(20,
                 {QStringLiteral("- Het terugzetten is afgebroken; de FTP server is niet meer bereikbaar of "
                                 "weigerde de weg terug naar de bovenliggende map: ") +
                      m_ftp.FTPClient.Fout() + QLatin1Char('.'),
                  QStringLiteral("  De overige geselecteerde bestanden zijn niet teruggezet.")});
}

void TFTPBron::vergelijkMetServer(const TStructuurKnoop& map, const QString& src)
{
    // What the server folder holds beyond the structure file is never shown, so never restored.
    QList<Platform::FtpItem> items;
    if (!m_ftp.FTPClient.LeesMap(items)) {
        // A lost connection gets no line here; the walk's next failing server request reports it
        // through breekAf. src always ends in a backslash during a check, which is cut off for the
        // message.
        if (m_ftp.FTPClient.Verbonden())
            m_werk->MeldControle(10, true, src.chopped(1),
                                 QStringLiteral("  kan op de FTP server niet worden gelezen: ") +
                                     m_ftp.FTPClient.Reden() + QLatin1Char('.'));
        return;
    }
    for (const Platform::FtpItem& item : std::as_const(items)) {
        const bool isMap = item.soort == Platform::FtpItem::Map;
        bool bekend = false;
        // Name and kind must both match, so a file on the server with the name of a listed folder
        // is reported as well. Level 1 is the level for which ControleUitslag still calls the
        // backup in order.
        for (const TStructuurKnoop& kind : map.Kinderen)
            bekend = bekend || (kind.Naam == item.naam && kind.IsMap == isMap);
        if (!bekend)
            m_werk->MeldControle(1, isMap, src + item.naam,
                                 QStringLiteral("  hoort niet bij de back-up: het structuurbestand vermeldt "
                                                "het niet."));
    }
}
