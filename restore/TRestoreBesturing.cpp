/*
 * Takes one restore or check from the click to its result. start resets m_run, lets controles
 * judge the choice, and then either launches a worker thread or refuses with Klaar(20). While the
 * worker runs, a timer calls toon to copy its state to the panel. When it has finished,
 * RestoreKlaar waits for it, reads the results from m_run, cleans up and emits Klaar with the
 * result level. With Uitvoer set, refusals and the report go there instead of to a message and a
 * sound.
 */
#include "TRestoreBesturing.h"

#include "RestoreBoom.h"
#include "RestoreOpen.h"
#include "RestoreRapport.h"
#include "TRestoreKnoop.h"
#include "TRestoreThread.h"
#include "TRestoreVenster.h"
#include "common/Achtergrond.h"
#include "common/AlgemeneFuncties.h"
#include "common/Berichten.h"
#include "common/GeluidSpeler.h"
#include "common/TUitvoer.h"
#include "common/Versleuteling.h"
#include "platform/Bestanden.h"
#include "remote/TFTPModule.h"
#include "run/KlantMap.h"
#include "sets/TCheckBoom.h"
#include "sets/TSetOpties.h"
#include "store/BackUpIndex.h"
#include "store/WachtwoordVerificatie.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

constexpr int kToonInterval = 100; // ms between two looks at the engine's state

const QChar kAanhaling = QLatin1Char('"');

// The drive nodes (children of the top node) that are checked or partly checked.
QList<const TCheckKnoop*> GekozenStations(const TCheckBoom* boom)
{
    // No tree, or a tree without a top node, gives an empty list, which controles refuses as
    // nothing chosen.
    QList<const TCheckKnoop*> stations;
    if (!boom || boom->AantalWortels() == 0)
        return stations;
    const TCheckKnoop* wortel = boom->Wortel(0);
    for (int i = 0; i < wortel->AantalKinderen(); ++i)
        if (wortel->Kind(i)->Staat() != CheckStaat::Uit)
            stations << wortel->Kind(i);
    return stations;
}

// Takes the third character from the end: for "Data (C:)" that is C. A caption shorter than three
// characters gives a null character.
QChar StationLetter(const QString& tekst)
{
    return tekst.size() >= 3 ? tekst.at(tekst.size() - 3) : QChar();
}

} // namespace

TRestoreBesturing::TRestoreBesturing(TRestoreVenster& venster, TFTPModule& ftp, QObject* ouder)
    : QObject(ouder), m_venster(venster), m_ftp(ftp), m_ftpBron(ftp), m_klok(new QTimer(this))
{
    m_klok->setInterval(kToonInterval);
    connect(m_klok, &QTimer::timeout, this, &TRestoreBesturing::toon);
}

TRestoreBesturing::~TRestoreBesturing()
{
    // The engine never waits for the window, so it can simply be waited for.
    if (m_werker) {
        // The signal is cut before waiting, so RestoreKlaar cannot run on an object that is being
        // destroyed, and no Klaar follows. The delete has to come after wait(): destroying a
        // QThread that still runs ends the program.
        TRestoreThread* werker = m_werker;
        m_werker = nullptr;
        disconnect(werker, nullptr, this, nullptr);
        werker->Werk().Stop();
        werker->wait();
        delete werker;
    }
}

void TRestoreBesturing::RestoreStartClick()
{
    start(m_venster.RestoreKeuze(), false);
}

void TRestoreBesturing::ControleerClick()
{
    m_setNaam.clear();
    // A server store has no local folder to name in the report, so the place stays empty.
    m_controlePlaats = m_backup.OpServer ? QString() : m_backup.Plaats;
    start(m_venster.RestoreKeuze(), true);
}

bool TRestoreBesturing::ControleerSet(const QString& setNaam, const TSetOpties& opties, TCheckBoom& boom)
{
    m_setNaam = setNaam;
    QString melding;
    bool geopend;
    if (opties.locatie == 1) {
        int weggelaten = 0;
        // Filled in the background and copied to m_backup only on success, so a failed open leaves
        // the backup that was open as it was. The tree is built afterwards, outside the background
        // call.
        TBackUpData nieuw;
        geopend =
            OpAchtergrond([&] { return RestoreOpen::HaalServerBackUp(m_ftp, nieuw, weggelaten, melding); });
        if (geopend) {
            m_backup = nieuw;
            RestoreBoom::BouwStructuurBoom(boom, m_backup);
        }
        m_controlePlaats.clear();
    } else {
        const QString plaats = RestoreOpen::ZonderStoreMap(opties.plaats);
        geopend = !plaats.isEmpty() &&
                  RestoreOpen::OpenLokaal(plaats, m_backup, boom, melding) == RestoreOpen::Uitkomst::Geopend;
        // Without a place OpenLokaal is not called and leaves no message, so the reason is given
        // here.
        if (plaats.isEmpty())
            melding = QStringLiteral("In de back-up set staat geen plaats van de back-up.");
        // After a failed open the report still names the folder the set points at.
        m_controlePlaats = geopend ? m_backup.Plaats : plaats;
    }
    if (!geopend) {
        // start is not reached on this path, so what it would do is done here: verslag chooses its
        // kind of report by this flag, and the caller still gets its Klaar.
        m_run.Controle = true;
        weiger(melding);
        emit Klaar(20);
        return false;
    }
    TRestoreKeuze keuze;
    keuze.boom = &boom;
    keuze.viaFTP = m_backup.OpServer;
    // A password left in a set that is not protected is not passed on.
    keuze.wachtwoord = opties.beveilig ? opties.wachtwoord : QString();
    start(keuze, true);
    // start returns nothing; after a refusal there is no worker and Bezig() is false, which gives
    // the answer.
    return Bezig();
}

bool TRestoreBesturing::Terugzetten(const TRestoreKeuze& keuze)
{
    m_setNaam.clear();
    start(keuze, false);
    return Bezig();
}

void TRestoreBesturing::start(const TRestoreKeuze& keuze, bool controle)
{
    // Holds during the checks, while the worker runs and while RestoreKlaar cleans up, so m_run is
    // not reset in the middle of a run.
    if (Bezig())
        return;
    // From here the results of the previous run are wiped. The password is put back by controles
    // only if the backup has one.
    m_run.Controle = controle;
    m_run.NaarPad.clear();
    m_run.FoutNiveau = 0;
    m_run.LogEntries.clear();
    // The open backup decides, not the location option: after a server open the page keeps the
    // server tree when the local option is chosen again.
    m_run.ViaFTP = m_backup.OpServer;
    m_run.FTPVerbonden = false;
    m_run.Origineel = keuze.origineel;
    m_run.PlaatsRestore.clear();
    m_run.Overschrijf = keuze.overschrijf;
    m_run.Wachtwoord.clear();

    // There is no worker yet during the checks, so this flag alone makes Bezig() true.
    m_bezig = true;
    m_venster.ZetRestoreControleBezig(true);
    const bool ok = controles(keuze, controle);
    m_venster.ZetRestoreControleBezig(false);
    m_bezig = false;
    if (ok) {
        startWerker(*keuze.boom);
        return;
    }
    // The server may already be connected when the refusal comes; without a connection this does
    // nothing.
    verbreek();
    m_venster.RestoreGeweigerd();
    m_run.LogEntries.clear();
    emit Klaar(20);
}

// A refusal shows its message; a run nobody watches reports it instead.
bool TRestoreBesturing::weiger(const QString& tekst)
{
    // The result is false in both cases, so that a check can report and stop in one return
    // statement. The report gets an empty TRestoreStand, since nothing has run.
    if (Uitvoer) {
        Uitvoer->Probleem(tekst);
        Uitvoer->Verslag(verslag({}, TRestoreStand{}, tekst));
    } else {
        ToonInformatie(tekst);
    }
    return false;
}

// The checks in their order; the first that fails shows its message and ends them.
bool TRestoreBesturing::controles(const TRestoreKeuze& keuze, bool controle)
{
    // A check never has another location, whatever the page says.
    const bool ander = !keuze.origineel && !controle;

    if (m_backup.HeeftWachtwoord) {
        // Tested first and for both kinds of run: a wrong password ends it before any target or
        // server is looked at.
        if (!WachtwoordPast(m_backup.Wachtwoord, keuze.wachtwoord))
            return weiger(QStringLiteral("Het wachtwoord dat u heeft opgegeven komt niet overeen met het "
                                         "wachtwoord dat bij het maken van de back-up is gebruikt."));
        m_run.Wachtwoord = keuze.wachtwoord;
    }
    if (controle) {
        // A check reads the whole store and writes nowhere: no target is asked for.
        m_run.Origineel = true;
        // Counts all drives in the tree, ticked or not, because a check covers the whole store. A
        // restore counts only the chosen ones.
        m_run.MeerdereSchijven =
            keuze.boom && keuze.boom->AantalWortels() > 0 && keuze.boom->Wortel(0)->AantalKinderen() > 1;
        m_run.NaarPad = m_backup.Origineel;
        return !m_run.ViaFTP || serverStart();
    }
    // An empty place gets its own message, so it is tested before the test whether the folder
    // exists.
    if (ander && keuze.plaatsRestore.isEmpty())
        return weiger(QStringLiteral("U heeft aangegeven dat u de bestanden wilt terugzetten naar een andere "
                                     "locatie, maar u heeft die andere locatie niet opgegeven."));
    if (ander && !Platform::MapBestaat(keuze.plaatsRestore))
        return weiger(QStringLiteral("De plaats waarnaar u de bestanden wilt terugzetten bestaat niet."));
    const QList<const TCheckKnoop*> stations = GekozenStations(keuze.boom);
    m_run.MeerdereSchijven = stations.size() > 1;
    if (stations.isEmpty())
        return weiger(QStringLiteral("U heeft niets opgegeven om terug te zetten."));

    // NaarPad has to be filled before the drive tests below, which take the drive letter from its
    // first character.
    if (ander) {
        m_run.PlaatsRestore = RestoreOpen::NormaliseerMap(keuze.plaatsRestore);
        m_run.NaarPad = m_run.PlaatsRestore;
    } else {
        m_run.NaarPad = m_backup.Origineel;
    }

    // One target folder means one drive to test: for "D:\Terug\" that is D. Only a store with
    // several drives that goes back to its original place has a target on each chosen drive.
    if (ander || !m_backup.MultiDisk) {
        const QChar x = m_run.NaarPad.isEmpty() ? QChar() : m_run.NaarPad.at(0);
        if (!StationGereed(x))
            return weiger(
                QStringLiteral("In station ") + kAanhaling + x + QLatin1Char(':') + kAanhaling +
                QStringLiteral(", waarnaar u de bestanden wilt terugzetten, zit geen medium (diskette, "
                               "cd-rom etc.)."));
        if (SchrijfBeveiligd(m_run.NaarPad))
            return weiger(
                QStringLiteral("Het programma is niet in staat bestanden weg te schrijven op de plaats "
                               "waarnaar u de bestanden wilt terugzetten."));
    } else {
        // Every chosen drive is tested before anything is written, so one drive that is not ready
        // refuses the whole run.
        for (const TCheckKnoop* station : stations) {
            const QChar x = StationLetter(station->Tekst());
            const QString naam = kAanhaling + station->Tekst() + kAanhaling;
            if (!StationGereed(x))
                return weiger(QStringLiteral("In station ") + naam +
                              QStringLiteral(", waarnaar u de bestanden wilt terugzetten, zit geen medium "
                                             "(diskette, cd-rom etc.)."));
            if (SchrijfBeveiligd(QString(x) + QStringLiteral(":\\")))
                return weiger(QStringLiteral("Het programma is niet in staat bestanden weg te schrijven naar "
                                             "station ") +
                              naam + QStringLiteral(", waarnaar u de bestanden wilt terugzetten."));
        }
    }

    // Compares the start of the target with the store folder, ignoring case, so folders inside the
    // store are refused too. With the store in "E:\Back\", "e:\back\Nieuw\" is refused and
    // "E:\Back2\" is not, thanks to the closing backslash.
    if (ander && !m_run.ViaFTP &&
        m_backup.Plaats.toUpper() == m_run.NaarPad.left(m_backup.Plaats.size()).toUpper())
        return weiger(
            QStringLiteral("U kunt de bestanden niet terugzetten op de plaats waar de back-up zelf al "
                           "staat."));
    // The connection comes last, so that a choice refused on local grounds never reaches the
    // server.
    if (m_run.ViaFTP)
        return serverStart();
    return true;
}

bool TRestoreBesturing::serverStart()
{
    // The connection stays open for the run; the end handler closes it.
    m_ftp.Onversleuteld = false;
    // The store folder is tried only after a full connection; any other outcome leaves inStore
    // false.
    const auto [aansluiting, inStore] = OpAchtergrond([this] {
        const KlantMap::Aansluiting a = KlantMap::Open(m_ftp);
        return std::pair{a, a == KlantMap::Aansluiting::Verbonden && m_ftp.FTPClient.WijzigMap(kStoreMap)};
    });
    // Also true when there is a connection but a folder on the server is missing. The refusal that
    // follows then still disconnects through verbreek.
    m_run.FTPVerbonden = aansluiting != KlantMap::Aansluiting::GeenVerbinding;
    if (!m_run.FTPVerbonden)
        return weiger(QStringLiteral("Er kon geen verbinding met de FTP server worden gemaakt, melding: ") +
                      m_ftp.Foutmelding + QLatin1Char('.'));
    if (!inStore)
        return weiger(QStringLiteral(
            "De juiste map bestaat niet op de FTP server, neem contact op met KVQ Halvik B.V."));
    return true;
}

void TRestoreBesturing::startWerker(const TCheckBoom& boom)
{
    m_run.StartTijd = QDateTime::currentDateTime();
    m_venster.ZetRestoreZandloper(true);
    m_venster.ToonRestorePanel();
    m_venster.RestorePaneel().ZetControle(m_run.Controle);
    m_venster.RestorePaneel().Begin(m_run.StartTijd);
    // Lets the panel appear before the worker starts.
    QCoreApplication::processEvents();

    // The worker's log starts empty, so the count of shown lines has to start at zero too.
    m_getoondeRegels = 0;
    m_werker = m_run.ViaFTP ? new TRestoreThread(m_run, m_backup, boom, nullptr, m_ftpBron)
                            : new TRestoreThread(m_run, m_backup, boom);
    // Connected before start(), so that the end of a very short run is not missed. The queued
    // connection makes RestoreKlaar run from the event loop of this object's thread, not in the
    // worker.
    connect(m_werker, &QThread::finished, this, &TRestoreBesturing::RestoreKlaar, Qt::QueuedConnection);
    m_werker->start();
    m_klok->start();
}

void TRestoreBesturing::Stop()
{
    // Only asks the engine to stop; the cleaning up follows through RestoreKlaar once the thread
    // has ended.
    if (m_werker)
        m_werker->Werk().Stop();
}

void TRestoreBesturing::toon()
{
    if (!m_werker)
        return;
    const TRestoreWerk& werk = m_werker->Werk();
    const TRestoreStand stand = werk.Stand();
    // The lines are fetched only when their number has changed, which spares copying the log at
    // each tick.
    if (stand.LogRegels == m_getoondeRegels) {
        m_venster.RestorePaneel().Toon(stand, {}, m_run.StartTijd);
        return;
    }
    const QStringList nieuw = werk.Log(m_getoondeRegels);
    // Adds the number of lines really received, not stand.LogRegels, because the engine may log
    // between the two calls. With 3 shown and a stand of 5, Log may return 3 lines; the count
    // becomes 6 and none is shown twice.
    m_getoondeRegels += static_cast<int>(nieuw.size());
    m_venster.RestorePaneel().Toon(stand, nieuw, m_run.StartTijd);
}

void TRestoreBesturing::verbreek()
{
    // QUIT waits for the server's answer, up to the reply limit: never on the window thread.
    if (m_run.FTPVerbonden)
        OpAchtergrond([this] { m_ftp.VerbreekFTPVerbinding(); });
    // Cleared so that a next call does not disconnect again.
    m_run.FTPVerbonden = false;
}

void TRestoreBesturing::RestoreKlaar()
{
    if (!m_werker)
        return;
    // Keeps Bezig() true after m_werker is gone, while the connection is still being closed.
    m_bezig = true;
    // finished is emitted shortly before the thread has really ended, and deleting it earlier
    // would end the program.
    m_werker->wait();
    m_klok->stop();
    // The last state, with every line not shown yet.
    toon();
    // Both values live in the worker's engine and have to be copied before the delete.
    const TRestoreStand stand = m_werker->Werk().Stand();
    const bool afgebroken = m_werker->Werk().Afgebroken();
    delete m_werker;
    m_werker = nullptr;

    verbreek();
    m_venster.RestoreKlaar();
    if (afgebroken) {
        m_venster.RestorePaneel().Afgebroken(QDateTime::currentDateTime());
    } else {
        m_venster.RestorePaneel().Klaar(QDateTime::currentDateTime());
        if (m_run.Controle)
            m_venster.RestorePaneel().ControleUitslag(m_run.FoutNiveau, m_run.ZonderLijst);
    }
    m_venster.ZetRestoreZandloper(false);
    // The log is copied, and the busy flag lowered, before anyone hears of the end, so that a
    // receiver of Klaar can start a next run.
    const QStringList log = m_run.LogEntries;
    m_run.LogEntries.clear();
    m_bezig = false;
    if (Uitvoer && !log.isEmpty())
        Uitvoer->Probleem(log.join(QLatin1Char('\n')));
    if (Uitvoer)
        Uitvoer->Verslag(verslag(log, stand));
    else
        GeluidSpeler()(RestoreRapport::GeluidNaam(m_run.FoutNiveau));
    // Comes last: nothing here reads m_run after it, so a next run may overwrite it.
    emit Klaar(m_run.FoutNiveau);
}

QStringList TRestoreBesturing::verslag(const QStringList& log, const TRestoreStand& stand,
                                       const QString& weigering) const
{
    // A refusal text sets the level to 20 and its own lines replace the log, because no worker has
    // set a level.
    const int niveau = weigering.isEmpty() ? m_run.FoutNiveau : 20;
    const QStringList regels =
        weigering.isEmpty() ? log : RestoreRapport::WeigeringsRegels(weigering, m_run.Controle);
    QStringList verslag =
        m_run.Controle
            ? RestoreRapport::ControleVerslag(m_setNaam, m_controlePlaats, m_backup.BackupDatum, stand,
                                              regels, niveau, m_run.ZonderLijst)
            : RestoreRapport::RestoreVerslag(m_backup.OpServer ? QString() : m_backup.Plaats,
                                             m_backup.BackupDatum, m_run.NaarPad, stand, regels, niveau);
    if (m_run.ViaFTP && m_run.FTPVerbonden && m_ftp.Onversleuteld)
        verslag << QString() << kOnversleuteldRegel;
    return verslag;
}
