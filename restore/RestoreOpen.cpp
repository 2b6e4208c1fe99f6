/*
 * Opens a backup for the restore page, from a folder or from the FTP server, and delivers it as
 * one TBackUpData record. Both routes fill a local record first and assign it to the caller's data
 * at the end, so a failed attempt leaves the previously opened backup in place. The local route
 * also builds the tree; the server route only fetches and reads, and leaves the tree to its
 * caller. Messages travel back through melding, which each route clears at its start.
 */
#include "RestoreOpen.h"

#include "RestoreBoom.h"
#include "common/KVQVars.h"
#include "platform/Bestanden.h"
#include "platform/Stations.h"
#include "remote/TFTPModule.h"
#include "run/KlantMap.h"
#include "sets/TCheckBoom.h"
#include "store/BackUpIndex.h"
#include "store/StructuurBestand.h"

#include <QFileInfo>

namespace RestoreOpen {

namespace {

bool EindigtInScheiding(const QString& tekst)
{
    return tekst.endsWith(QLatin1Char('\\')) || tekst.endsWith(QLatin1Char('/'));
}

QString MetBackslash(const QString& pad)
{
    return EindigtInScheiding(pad) ? pad : pad + QLatin1Char('\\');
}

} // namespace

QString ZonderStoreMap(const QString& tekst)
{
    // The test runs on a copy with a closing backslash, while the cut is made in the text as
    // given, so 11 characters fit both spellings: "D:\Kopie\BackUpData" becomes "D:\Kopie" and
    // "D:\Kopie\BackUpData\" becomes "D:\Kopie\".
    QString pad = MetBackslash(tekst);
    pad.replace(QLatin1Char('/'), QLatin1Char('\\'));
    if (pad.size() > 12 && pad.right(12).toUpper() == QLatin1String("\\BACKUPDATA\\"))
        return tekst.chopped(11);
    return tekst;
}

QString NormaliseerMap(const QString& tekst)
{
    const QString natief = Platform::NaarNatief(tekst);
    const QString echt = natief.isEmpty() ? QString() : QFileInfo(natief).canonicalFilePath();
    QString pad = echt.isEmpty() ? tekst : Platform::NaarIntern(echt);
    // MetBackslash accepts a slash as a separator too, so a trailing one has to go first or the
    // result would end in "/" instead of a backslash.
    if (pad.endsWith(QLatin1Char('/')))
        pad.chop(1);
    return MetBackslash(pad);
}

Uitkomst OpenLokaal(const QString& tekst, TBackUpData& data, TCheckBoom& boom, QString& melding)
{
    melding.clear();
    boom.Wis();
    if (tekst.isEmpty())
        return Uitkomst::Leeg;
    // A native path typed or chosen is read in the internal form, so the store's names can follow.
    const QString intern = tekst.startsWith(QLatin1Char('/')) ? Platform::NaarIntern(tekst) : tekst;
    const QString pad = MetBackslash(intern.isEmpty() ? tekst : intern);
    const QString archief = pad + kBackUpInfoBestand;
    if (!Platform::BestandBestaat(archief)) {
        melding = kGeenBackUp;
        return Uitkomst::GeenBackUp;
    }
    TBackUpData nieuw;
    if (!LeesBackupInfo(archief, nieuw, melding))
        return Uitkomst::Onleesbaar;
    nieuw.Plaats = NormaliseerMap(pad) + kStoreMap + QLatin1Char('\\');
    QStringList weggelaten;
    RestoreBoom::BouwMapBoom(boom, nieuw, &weggelaten);
    // Assigned after the tree is built, so that what the build records in the new data, such as
    // SourceOnbekend, comes along.
    data = nieuw;
    melding = RestoreBoom::WeggelatenMelding(weggelaten);
    return Uitkomst::Geopend;
}

namespace {

// Does the steps that can fail and returns at the first failure with melding filled; removing the
// downloads and disconnecting is left to HaalServerBackUp, whichever return is taken.
bool LeesServerBestanden(TFTPModule& ftp, TBackUpData& nieuw, int& weggelaten, QString& melding)
{
    if (KlantMap::Open(ftp) != KlantMap::Aansluiting::Verbonden) {
        melding = ftp.FTPClient.Verbonden()
                      ? QStringLiteral("De juiste map bestaat niet op de FTP server, neem contact op met KVQ "
                                       "Halvik B.V.")
                      : QStringLiteral("Er kon geen verbinding met de FTP server worden gemaakt, melding: ") +
                            ftp.Foutmelding + QLatin1Char('.');
        return false;
    }
    const QString nietOpTeHalen =
        QStringLiteral("Kan de back-up informatie momenteel niet ophalen van de FTP server.");
    // Asking for the dates first separates a store without a backup from a failed download: an
    // answer of 550 gives the message that there is none, an answer of 421 the one that it cannot
    // be fetched now.
    for (const QString& bestand : {kBackUpInfoBestand, kStructuurBestand}) {
        if (ftp.FTPClient.WijzigingsDatum(bestand).isValid())
            continue;
        // Only the server's refusal means the file is not there; a lost connection says nothing.
        const int antwoord = ftp.FTPClient.LaatsteAntwoord();
        melding = antwoord >= 500 && antwoord < 600
                      ? QStringLiteral("Op de FTP server is geen back-up aangetroffen.")
                      : nietOpTeHalen;
        return false;
    }
    if (!ftp.FTPGetFile(kBackUpInfoBestand) || !ftp.FTPGetFile(kStructuurBestand)) {
        melding = nietOpTeHalen;
        return false;
    }
    if (!LeesBackupInfo(TempPad + kBackUpInfoBestand, nieuw, melding))
        return false;
    QStringList regels;
    if (!LeesStructuurBestand(TempPad + kStructuurBestand, regels, melding))
        return false;
    if (!LeesServerStructuur(regels, nieuw.MultiDisk, nieuw.Structuur, weggelaten)) {
        melding = kStructuurOnleesbaar;
        return false;
    }
    return true;
}

} // namespace

bool HaalServerBackUp(TFTPModule& ftp, TBackUpData& data, int& weggelaten, QString& melding)
{
    melding.clear();
    weggelaten = 0;
    TBackUpData nieuw;
    const bool gelezen = LeesServerBestanden(ftp, nieuw, weggelaten, melding);
    // The cleanup stands before the test of gelezen, so a failed read also leaves no downloads
    // behind and no connection open.
    Platform::VerwijderBestand(TempPad + kBackUpInfoBestand);
    Platform::VerwijderBestand(TempPad + kStructuurBestand);
    ftp.VerbreekFTPVerbinding();
    if (!gelezen)
        return false;
    nieuw.Plaats = TempPad + kStoreMap + QLatin1Char('\\');
    nieuw.OpServer = true;
    // Every file of a server store is an archive; the run extracts whatever line 3 says.
    nieuw.Gecomprimeerd = true;
    data = nieuw;
    return true;
}

QString WeggelatenServerMelding(int weggelaten)
{
    if (weggelaten <= 0)
        return {};
    return QStringLiteral("De back-up op de FTP server bevat %1 %2 met een naam die hier niet kan worden "
                          "gebruikt; deze worden niet getoond en kunnen niet worden teruggezet.")
        .arg(weggelaten)
        .arg(weggelaten == 1 ? QStringLiteral("onderdeel") : QStringLiteral("onderdelen"));
}

} // namespace RestoreOpen
