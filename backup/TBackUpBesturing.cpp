#include "TBackUpBesturing.h"

#include "BackUpRapport.h"
#include "BackUpStart.h"
#include "TBackUpThread.h"
#include "TBackUpVenster.h"
#include "TFTPStart.h"
#include "common/Achtergrond.h"
#include "common/AlgemeneFuncties.h"
#include "common/Berichten.h"
#include "common/GeluidSpeler.h"
#include "common/KVQVars.h"
#include "common/TInstellingen.h"
#include "common/TUitvoer.h"
#include "common/Versleuteling.h"
#include "mail/VerzendLogMail.h"
#include "platform/Bestanden.h"
#include "platform/Shell.h"
#include "remote/FTPAdres.h"
#include "sets/SelectieBoom.h"
#include "sets/TCheckBoom.h"
#include "store/BackUpIndex.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <cstdio>

namespace {

bool LeesInstelling(const QString& sleutel)
{
    return TInstellingen().LeesBool(kSectieBackUp, sleutel, false);
}

} // namespace

TBackUpBesturing::TBackUpBesturing(TBackUpVenster& venster, TFTPModule& ftp, QObject* ouder)
    : QObject(ouder), m_venster(venster), m_ftpStart(std::make_unique<TFTPStart>(ftp)),
      m_klok(new QTimer(this))
{
    // Often enough to look alive, seldom enough that painting costs the run nothing.
    m_klok->setInterval(100);
    connect(m_klok, &QTimer::timeout, this, &TBackUpBesturing::toon);
}

TBackUpBesturing::~TBackUpBesturing()
{
    // The worker reports to the panel, which goes with the window: it must end first.
    if (m_werker) {
        // Its end must not run the end rules on a half-destroyed controller while events are served
        // below; the worker is waited for and freed here alone.
        TBackUpThread* werker = m_werker;
        m_werker = nullptr;
        disconnect(werker, nullptr, this, nullptr);
        werker->Stop();
        // Its notifications wait for this thread: keep serving them while it finishes.
        while (!werker->wait(20))
            QCoreApplication::processEvents();
        delete werker;
    }
}

// A refusal before the run: a message, or unattended a problem line.
void TBackUpBesturing::weiger(const QString& tekst, bool& ok)
{
    if (m_onbeheerd)
        m_run.LogEntries << tekst;
    else
        ToonInformatie(tekst);
    ok = false;
}

void TBackUpBesturing::StartBackUp()
{
    if (Bezig())
        return;
    const TBackUpKeuze keuze = m_venster.Keuze();
    m_run = TBackupThreadData{};
    m_run.CheckBestaat = true;
    m_run.CheckDirFiles = keuze.opties.verwijderRest;
    m_run.ViaFTP = keuze.opties.locatie == 1;
    m_run.Opties = keuze.opties;
    m_set = keuze.set;
    m_onbeheerd = keuze.onbeheerd || Uitvoer;
    m_eindStatus = 0;

    m_bezig = true;
    // Nothing on the page may change between the root determination and the run.
    m_venster.ZetControleBezig(true);
    const bool ok = keuze.boom && controles(*keuze.boom);
    m_venster.ZetControleBezig(false);
    if (ok) {
        m_bezig = false;
        startWerker();
        return;
    }
    verbreek();
    m_slot.GeefVrij();
    const bool onbeheerd = m_onbeheerd;
    const bool gemaild = onbeheerd && weigerOnbeheerd();
    if (!onbeheerd)
        m_eindStatus = 1;
    m_bezig = false;
    if (gemaild && !Uitvoer)
        m_venster.Sluit();
    emit Klaar(m_eindStatus);
}

bool TBackUpBesturing::controles(const TCheckBoom& boom)
{
    const bool lokaal = !m_run.ViaFTP;
    const QString plaats = m_run.Opties.plaats;
    bool ok = true;
    QString boomPad;
    if (lokaal && plaats.isEmpty())
        weiger(BackUpStart::kGeenPlaats, ok);
    if (ok && lokaal && !Platform::MapBestaat(plaats))
        weiger(BackUpStart::kPlaatsBestaatNiet, ok);
    if (ok && m_run.Opties.beveilig && m_run.Opties.wachtwoord.isEmpty())
        weiger(BackUpStart::kGeenWachtwoord, ok);
    const QList<const TCheckKnoop*> stations = BackUpStart::GeselecteerdeStations(boom);
    if (ok) {
        if (lokaal) {
            m_run.NaarPad = BackUpStart::NormaliseerBestemming(plaats);
            boomPad = BackUpStart::BestemmingBoomPad(boom, m_run.NaarPad);
        }
        if (stations.isEmpty())
            weiger(BackUpStart::kNietsGeselecteerd, ok);
    }
    m_run.MeerdereSchijven = stations.size() > 1;

    if (ok && !boomPad.isEmpty()) {
        const BackUpStart::Cyclus cyclus = BackUpStart::ControleerCyclus(boom, boomPad);
        if (cyclus == BackUpStart::Cyclus::Plaats)
            weiger(BackUpStart::kCyclusPlaats, ok);
        else if (cyclus == BackUpStart::Cyclus::Deel)
            weiger(BackUpStart::kCyclusDeel, ok);
    }
    if (ok) {
        bool media = true;
        for (const TCheckKnoop* station : stations) {
            if (!StationGereed(SelectieBoom::StationVanTekst(station->Tekst()).at(0)))
                weiger(BackUpStart::GeenMediumMelding(station->Tekst()), media);
        }
        ok = media;
    }
    if (ok && lokaal && SchrijfBeveiligd(m_run.NaarPad))
        weiger(BackUpStart::kNietSchrijfbaar, ok);
    if (ok) {
        if (m_run.MeerdereSchijven) {
            m_run.RootKnoop = boom.Wortel(0);
        } else {
            m_run.RootKnoop = BackUpStart::BepaalRootKnoop(stations.first());
            m_run.RootPad = BackUpStart::RootPad(m_run.RootKnoop);
        }
    }
    if (ok)
        ok = neemSlot();
    if (ok && m_run.ViaFTP)
        ok = ftpStartControles();
    if (ok)
        ok = controleerBestaandeBackUp();
    if (ok)
        maakStoreMap(ok);
    return ok;
}

// The server steps of a run to "Bij KVQ Halvik B.V.": connecting and the customer folder.
bool TBackUpBesturing::ftpStartControles()
{
    QString melding;
    bool verbonden = false;
    m_venster.ZetZandloper(true);
    const bool klantMap = OpAchtergrond([&] { return m_ftpStart->OpenKlantMap(verbonden, melding); });
    m_venster.ZetZandloper(false);
    m_run.FTPVerbonden = verbonden;
    bool ok = true;
    if (verbonden) {
        if (!klantMap)
            weiger(BackUpStart::kGeenKlantMap, ok);
    } else if (m_onbeheerd) {
        m_run.LogEntries << BackUpStart::kGeenVerbinding << melding + QStringLiteral(".");
        ok = false;
    } else {
        weiger(BackUpStart::kGeenVerbinding + QLatin1Char(' ') + melding + QStringLiteral("."), ok);
    }
    return ok;
}

// Two runs never write into one store at once: the second is refused before it reads or writes
// anything of the store, and says so.
bool TBackUpBesturing::neemSlot()
{
    const QString slot =
        m_run.ViaFTP
            ? TStoreSlot::ServerSlot(TInstellingen().LeesTekst(kSectieAlgemeen, kSleutelFTPAdres, QString()),
                                     FTPLoginNaam)
            : TStoreSlot::LokaalSlot(m_run.NaarPad);
    const TStoreSlot::Uitslag uitslag = m_slot.Neem(slot);
    if (uitslag == TStoreSlot::Uitslag::Genomen)
        return true;
    const QString tekst = uitslag == TStoreSlot::Uitslag::Bezet ? TStoreSlot::kBezet : m_slot.Foutmelding;
    bool ok = true;
    weiger(tekst, ok);
    return false;
}

bool TBackUpBesturing::controleerBestaandeBackUp()
{
    bool bestaat = false;
    bool gelezen = false;
    QStringList regels;
    if (m_run.ViaFTP) {
        m_venster.ZetZandloper(true);
        const bool bekend =
            OpAchtergrond([&] { return m_ftpStart->LeesServerIndex(bestaat, gelezen, regels); });
        m_venster.ZetZandloper(false);
        if (!bekend) {
            bool ok = true;
            weiger(BackUpStart::kStatusFTPOnbekend, ok);
            return false;
        }
    } else {
        const QString archief = m_run.NaarPad + kBackUpInfoBestand;
        bestaat = Platform::BestandBestaat(archief);
        QString reden;
        gelezen = bestaat && LeesIndexRegels(archief, regels, reden);
    }
    if (!bestaat)
        return true;

    TSetOpties opties = m_run.Opties;
    // A run on the server always compresses, so its store always says so too.
    if (m_run.ViaFTP)
        opties.comprimeren = true;
    const BackUpStart::Bestaande test =
        BackUpStart::ToetsBestaandeBackUp(gelezen, regels, m_run.MeerdereSchijven, m_run.RootPad, opties);
    if (test == BackUpStart::Bestaande::Geen)
        return true;
    m_run.BackUpWeg = true;
    if (!m_onbeheerd)
        return ToonBevestiging(BackUpStart::Vraag(test)) == kAntwoordJa;
    if (BackUpStart::OnbeheerdDoorgaan(test))
        return true;
    m_run.LogEntries << BackUpStart::OnbeheerdeRegel(test);
    return false;
}

bool TBackUpBesturing::maakStoreMap(bool& ok)
{
    bool bestond = true;
    bool gemaakt = true;
    QString leesFout;
    if (m_run.ViaFTP) {
        bool nieuw = false;
        gemaakt = OpAchtergrond([&] { return m_ftpStart->MaakStoreMap(nieuw, leesFout); });
        bestond = !nieuw;
    } else {
        const QString map = m_run.NaarPad + kStoreMap;
        bestond = Platform::MapBestaat(map);
        // The store holds the user's files: other users of the machine have no business in it.
        if (!bestond)
            gemaakt = Platform::MaakMapPrive(map);
    }
    if (!bestond) {
        m_run.CheckBestaat = false;
        m_run.CheckDirFiles = false;
    }
    if (!gemaakt)
        weiger(leesFout.isEmpty() ? BackUpStart::kGeenStoreMap
                                  : MetPunt(BackUpStart::kKlantMapOnleesbaar + QLatin1Char(' ') + leesFout),
               ok);
    return ok;
}

void TBackUpBesturing::startWerker()
{
    m_run.StartTijd = QDateTime::currentDateTime();
    m_venster.ZetZandloper(true);
    m_zandloper = true;
    m_venster.ToonBezigPanel();
    m_venster.Paneel().Begin(QStringLiteral("Back-up wordt gemaakt"), m_run.StartTijd, true,
                             m_run.Opties.comprimeren);
    QCoreApplication::processEvents();

    m_getoondeRegels = 0;
    m_werker = new TBackUpThread(m_run, nullptr, m_run.ViaFTP ? m_ftpStart->WerkerStappen() : nullptr);
    connect(m_werker, &QThread::finished, this, &TBackUpBesturing::BackUpKlaar, Qt::QueuedConnection);
    m_werker->start();
    // Without a display nobody looks: only the last state is shown, for the report.
    if (!Uitvoer)
        m_klok->start();
}

void TBackUpBesturing::Stop()
{
    if (m_werker)
        m_werker->Stop();
}

void TBackUpBesturing::toon()
{
    if (!m_werker)
        return;
    const TBackUpWerk& werk = m_werker->Werk();
    const TBackUpStand stand = werk.Stand();
    QStringList nieuw;
    if (stand.LogRegels != m_getoondeRegels) {
        nieuw = werk.Log(m_getoondeRegels);
        m_getoondeRegels += static_cast<int>(nieuw.size());
    }
    m_venster.Paneel().Toon(stand, nieuw);
}

// An unattended run refused before it started: the failure panel, the report and its mail.
// True when the mail went out.
bool TBackUpBesturing::weigerOnbeheerd()
{
    // A window that stays open is used by hand next: its runs must ask again.
    m_onbeheerd = false;
    m_venster.ToonBezigPanel();
    m_venster.RunKlaar();
    TBackUpPaneel& paneel = m_venster.Paneel();
    paneel.Begin(QStringLiteral("Back-up kan niet worden gemaakt"), QDateTime::currentDateTime(), false,
                 m_run.Opties.comprimeren);
    const QStringList log = BackUpRapport::GeweigerdLog(m_run.LogEntries);
    paneel.ZetLog(log);
    QStringList rapport = BackUpRapport::Kop(panelTeksten()) + log;
    if (Uitvoer)
        Uitvoer->Probleem(m_run.LogEntries.join(QLatin1Char('\n')));
    bool gemaild = false;
    if (LeesInstelling(QStringLiteral("EMailZend"))) {
        const QString mailFout = mail(rapport);
        gemaild = mailFout.isEmpty();
        if (!gemaild)
            meldMailMislukt(mailFout, rapport, log);
    }
    if (Uitvoer)
        Uitvoer->Verslag(rapport);
    m_run.LogEntries.clear();
    m_eindStatus = 1;
    return gemaild;
}

BackUpRapport::TPanelTeksten TBackUpBesturing::panelTeksten() const
{
    BackUpRapport::TPanelTeksten p = m_venster.Paneel().Teksten();
    p.set = m_set.isEmpty() ? QStringLiteral("< Geen >") : m_set;
    return p;
}

QString TBackUpBesturing::mail(const QStringList& rapport)
{
    m_venster.ZetZandloper(true);
    QString reden;
    const bool gemaild = OpAchtergrond([&rapport, &reden] { return VerzendLogMail(rapport, &reden); });
    m_venster.ZetZandloper(false);
    return gemaild ? QString() : BackUpRapport::MailMislukt(reden);
}

void TBackUpBesturing::meldMailMislukt(const QString& regel, QStringList& rapport, QStringList log)
{
    if (Uitvoer) {
        Uitvoer->Probleem(regel);
    } else {
        std::fputs((regel + QLatin1Char('\n')).toUtf8().constData(), stderr);
        std::fflush(stderr);
    }
    rapport << QString() << regel;
    if (!log.isEmpty())
        log << QString();
    m_venster.Paneel().ZetLog(log << regel);
}

void TBackUpBesturing::verbreek()
{
    if (m_run.FTPVerbonden)
        OpAchtergrond([this] { m_ftpStart->Verbreek(); });
    m_run.FTPVerbonden = false;
}

void TBackUpBesturing::BackUpKlaar()
{
    if (!m_werker)
        return;
    m_bezig = true;
    m_werker->wait();
    m_klok->stop();
    // The last state, with every line not shown yet: the report repeats the panel's figures.
    toon();
    const bool afgebroken = m_werker->Werk().StopVerzocht() || m_werker->Werk().DiskVol();
    delete m_werker;
    m_werker = nullptr;
    verbreek();
    m_slot.GeefVrij();
    TBackUpPaneel& paneel = m_venster.Paneel();
    if (afgebroken)
        paneel.Afgebroken(QDateTime::currentDateTime());
    else
        paneel.Klaar(QDateTime::currentDateTime());
    if (m_zandloper) {
        m_venster.ZetZandloper(false);
        m_zandloper = false;
    }

    const int niveau = m_run.FoutNiveau;
    QStringList rapport = BackUpRapport::Rapport(panelTeksten(), niveau, m_run.LogEntries);
    if (m_run.ViaFTP && m_run.FTPVerbonden && m_ftpStart->Onversleuteld())
        rapport << QString() << kOnversleuteldRegel;
    // A script reads the problems apart from the report.
    if (Uitvoer && !m_run.LogEntries.isEmpty())
        Uitvoer->Probleem(m_run.LogEntries.join(QLatin1Char('\n')));
    QString mailFout;
    bool gemaild = false;
    if (m_onbeheerd) {
        bool zend = LeesInstelling(QStringLiteral("EMailZend"));
        if (zend && niveau == 0)
            zend = !LeesInstelling(QStringLiteral("EMailFout"));
        if (zend) {
            mailFout = mail(rapport);
            gemaild = mailFout.isEmpty();
        }
        // Nobody would learn that the report went nowhere: it is said, and the run does not count as
        // one without problems.
        if (!mailFout.isEmpty())
            meldMailMislukt(mailFout, rapport, m_run.LogEntries);
    }
    m_run.LogEntries.clear();
    m_eindStatus = niveau != 0 ? niveau : mailFout.isEmpty() ? 0 : kMailMislukt;
    m_bezig = false;
    m_venster.RunKlaar();

    if (Uitvoer) {
        Uitvoer->Verslag(rapport);
    } else if (!m_onbeheerd) {
        GeluidSpeler()(BackUpRapport::GeluidNaam(niveau));
    } else if (gemaild || (niveau == 0 && mailFout.isEmpty())) {
        // A report that did not go out stays on the screen.
        m_venster.Sluit();
    }
    // A window that stays open is used by hand next: its runs must ask their questions.
    m_onbeheerd = false;
    emit Klaar(m_eindStatus);
}
