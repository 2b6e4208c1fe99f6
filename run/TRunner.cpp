/*
 * Carries out one backup, check, restore or listing and returns its status. Voer picks the route:
 * a backup, check or restore builds its controller as a local object and starts it through Wacht,
 * which stays in an event loop of its own until Klaar brings the status. A restore and a listing
 * first go through open, which fills a TBackUpData and a tree. The restore then settles the
 * password and ticks nodes in that tree, while the listing prints what it finds without a
 * controller. During a controller's run m_stop is the way by which Beeindig reaches it.
 */
#include "TRunner.h"

#include "RunOpstart.h"

#include "backup/TBackUpBesturing.h"
#include "common/Achtergrond.h"
#include "common/TUitvoer.h"
#include "platform/Bestanden.h"
#include "platform/Stations.h"
#include "platform/zip/TZipComponent.h"
#include "remote/TFTPModule.h"
#include "restore/RestoreBoom.h"
#include "restore/RestoreOpen.h"
#include "restore/RestoreRapport.h"
#include "restore/TRestoreBesturing.h"
#include "restore/TRestoreStand.h"
#include "sets/TCheckKnoop.h"

#include <QEventLoop>
#include <QObject>
#include <QProcessEnvironment>

#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace {

// Reads a line from the terminal without showing it; false without a terminal.
bool VraagWachtwoord(QString& wachtwoord)
{
    if (!::isatty(STDIN_FILENO))
        return false;
    // The prompt goes to standard error, so it does not end up in standard output when that is
    // redirected.
    std::fputs("Wachtwoord van de back-up: ", stderr);
    std::fflush(stderr);
    termios oud{};
    const bool stil = ::tcgetattr(STDIN_FILENO, &oud) == 0;
    if (stil) {
        // The copy differs from the found settings in ECHO only, so line editing and the keys that
        // send signals keep working. oud is put back after the line has been read.
        termios nieuw = oud;
        nieuw.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &nieuw);
    }
    // The bytes are collected first and decoded as a whole, because one character can take several
    // bytes and so several reads. End of input or a read error ends the line too, and an empty
    // line counts as an answer: an empty password.
    QByteArray regel;
    char teken = 0;
    // What was typed ahead counts: the terminal's settings change without discarding it.
    while (::read(STDIN_FILENO, &teken, 1) == 1 && teken != '\n' && teken != '\r')
        regel += teken;
    if (stil)
        ::tcsetattr(STDIN_FILENO, TCSANOW, &oud);
    std::fputs("\n", stderr);
    wachtwoord = QString::fromLocal8Bit(regel);
    return true;
}

// Store paths compare as Windows compares them.
bool ZelfdeNaam(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The node of a store path ("D:\Klanten\a.txt") in the restore tree, loading folders on the way.
TCheckKnoop* ZoekKnoop(TCheckBoom& boom, const TBackUpData& data, const QString& pad)
{
    if (boom.AantalWortels() == 0)
        return nullptr;
    QStringList delen = pad.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    // "D:\Klanten\a.txt" splits into "D:", "Klanten" and "a.txt". The first part must be two
    // characters ending in a colon; its letter is taken off and the other two names are walked
    // below. A path without a drive, such as "Klanten\a.txt", gives null.
    if (delen.isEmpty() || delen.first().size() != 2 || delen.first().at(1) != QLatin1Char(':'))
        return nullptr;
    const QChar letter = delen.takeFirst().at(0).toUpper();
    TCheckKnoop* knoop = nullptr;
    TCheckKnoop* wortel = boom.Wortel(0);
    for (int i = 0; i < wortel->AantalKinderen(); ++i) {
        const QString& tekst = wortel->Kind(i)->Tekst();
        // The drive letter is expected third from the end, as in a text ending in "D:)". Shorter
        // texts are passed over, and when no drive matches knoop stays null.
        if (tekst.size() >= 3 && tekst.at(tekst.size() - 3).toUpper() == letter)
            knoop = wortel->Kind(i);
    }
    for (const QString& deel : delen) {
        if (!knoop)
            return nullptr;
        // A folder's children are loaded only when the path goes through it, so the rest of the
        // tree stays unloaded.
        if (!knoop->Geladen())
            RestoreBoom::LaadKnoop(boom, knoop, data);
        // An exact match goes first, and only when there is none does case stop counting. A folder
        // can hold both "A.txt" and "a.txt"; with the second loop alone, asking for "a.txt" could
        // return "A.txt".
        TCheckKnoop* gevonden = nullptr;
        for (int i = 0; i < knoop->AantalKinderen() && !gevonden; ++i)
            if (knoop->Kind(i)->Tekst() == deel)
                gevonden = knoop->Kind(i);
        for (int i = 0; i < knoop->AantalKinderen() && !gevonden; ++i)
            if (ZelfdeNaam(knoop->Kind(i)->Tekst(), deel))
                gevonden = knoop->Kind(i);
        // A part that was not found makes knoop null: the next round returns at once, and after
        // the last part null is the result.
        knoop = gevonden;
    }
    return knoop;
}

QString Tijd(const QDateTime& tijd)
{
    return tijd.isValid() ? tijd.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QStringLiteral("-");
}

// Whether pad is one of the chosen paths or lies below one. The listings pass folders with a
// closing backslash and files without one.
bool Gekozen(const QStringList& paden, const QString& pad)
{
    if (paden.isEmpty())
        return true;
    for (QString p : paden) {
        // The backslash of a folder is left out of this comparison, so the choice "D:\Klanten"
        // takes the folder "D:\Klanten\" itself. A choice that ends in a backslash skips this test
        // and so cannot match a file of that name.
        if (!p.endsWith(QLatin1Char('\\')) &&
            ZelfdeNaam(p, pad.endsWith(QLatin1Char('\\')) ? pad.chopped(1) : pad))
            return true;
        // The closing backslash keeps the prefix test to whole names: "D:\Klanten" takes
        // "D:\Klanten\a.txt" but not "D:\Klanten2\a.txt". p is a copy, so the caller's list does
        // not change.
        if (!p.endsWith(QLatin1Char('\\')))
            p += QLatin1Char('\\');
        if (pad.startsWith(p, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Lists a local store folder: every folder (ending in a backslash) and file below it with the
// original size and time, as the store path of the original. What cannot be listed is said on
// standard error and raises niveau (5 an entry, 10 a folder), never left out in silence.
void LijstLokaal(TUitvoer& uitvoer, const QString& map, const QString& toon, bool archieven,
                 const QStringList& paden, int& niveau)
{
    QList<Platform::MapItem> items;
    if (!Platform::LeesMap(map, items)) {
        const int fout = Platform::LaatsteFoutCode();
        uitvoer.Probleem(QStringLiteral("- De map ") + Platform::NaarNatief(map) +
                         QStringLiteral(" van de back-up kon niet worden gelezen; foutcode: ") +
                         QString::number(fout) + QLatin1Char(' ') + Platform::FoutTekst(fout) +
                         QLatin1Char('.'));
        // niveau only goes up: a later, lighter problem does not lower what an earlier folder
        // reported.
        niveau = qMax(niveau, 10);
        return;
    }
    // Folders come first, then names without regard to case, so the output does not depend on the
    // order in which the folder was read.
    std::sort(items.begin(), items.end(), [](const Platform::MapItem& a, const Platform::MapItem& b) {
        if (a.isMap() != b.isMap())
            return a.isMap();
        return a.naam.compare(b.naam, Qt::CaseInsensitive) < 0;
    });
    TZipComponent zip;
    for (const Platform::MapItem& item : items) {
        if (item.ongeldigeNaam) {
            uitvoer.Probleem(QStringLiteral("- In de map ") + Platform::NaarNatief(map) +
                             QStringLiteral(" staat een naam die niet als pad van de back-up kan worden "
                                            "getoond (een backslash of geen geldige tekens)."));
            niveau = qMax(niveau, 5);
            continue;
        }
        const QString pad = toon + item.naam;
        if (item.isMap()) {
            if (Gekozen(paden, pad + QLatin1Char('\\')))
                uitvoer.Regel(pad + QStringLiteral("\\\t-\t") + Tijd(Platform::VanDosTijd(item.dosTijd)));
            // The descent happens even when the folder itself was not chosen, because a chosen
            // path can lie deeper. With "D:\Klanten\a.txt" chosen, "D:\Klanten\" gets no line but
            // its file does.
            LijstLokaal(uitvoer, map + item.naam + QLatin1Char('\\'), pad + QLatin1Char('\\'), archieven,
                        paden, niveau);
            continue;
        }
        if (!Gekozen(paden, pad))
            continue;
        qint64 grootte = item.grootte;
        QDateTime tijd = Platform::VanDosTijd(item.dosTijd);
        // In a compressed store the size and time found on disk are those of the archive, so
        // ItemGegevens replaces them with those of the item inside. When that fails both are
        // reset, and the line shows "?" and "-" instead of the archive's own values.
        if (archieven && !zip.ItemGegevens(map + item.naam, grootte, tijd)) {
            uitvoer.Probleem(QStringLiteral("- Het archief ") + Platform::NaarNatief(map + item.naam) +
                             QStringLiteral(" kon niet worden gelezen: ") + zip.FoutMelding());
            niveau = qMax(niveau, 5);
            grootte = -1;
            tijd = {};
        }
        uitvoer.Regel(pad + QLatin1Char('\t') +
                      (grootte < 0 ? QStringLiteral("?") : QString::number(grootte)) + QLatin1Char('\t') +
                      Tijd(tijd));
    }
}

// The same walk as LijstLokaal, but over the structure already in memory. Nothing is read from the
// server here, so there is no level to raise, and the order is that of the structure.
void LijstServer(TUitvoer& uitvoer, const TStructuurKnoop& knoop, const QString& toon,
                 const QStringList& paden)
{
    for (const TStructuurKnoop& kind : knoop.Kinderen) {
        const QString pad = toon + kind.Naam;
        if (kind.IsMap) {
            if (Gekozen(paden, pad + QLatin1Char('\\')))
                uitvoer.Regel(pad + QStringLiteral("\\\t-\t-"));
            LijstServer(uitvoer, kind, pad + QLatin1Char('\\'), paden);
        } else if (Gekozen(paden, pad)) {
            // The structure file knows the stored (compressed) size only.
            uitvoer.Regel(pad + QLatin1Char('\t') + QString::number(kind.Grootte) + QStringLiteral("\t-"));
        }
    }
}

// Runs the event loop until the controller's Klaar, unless that came while it was started.
template <class Besturing> int Wacht(Besturing& besturing, const std::function<bool()>& gestart)
{
    // This status stands when the start fails without Klaar being sent.
    int status = TRunner::kFout;
    bool klaar = false;
    QEventLoop lus;
    // The connection is made before the start, because Klaar can already come during gestart. A
    // quit before exec has no effect, so without the flag klaar the loop would then wait for a
    // signal that has already passed.
    const QMetaObject::Connection c = QObject::connect(&besturing, &Besturing::Klaar, &lus, [&](int s) {
        status = s;
        klaar = true;
        lus.quit();
    });
    const bool loopt = gestart();
    if (!klaar && loopt)
        lus.exec();
    // The lambda holds references to locals of this call, so it must not be called after the
    // return.
    QObject::disconnect(c);
    return status;
}

} // namespace

TRunner::TRunner(TFTPModule& ftp, TUitvoer& uitvoer) : m_ftp(ftp), m_uitvoer(uitvoer) {}

TRunner::~TRunner() = default;

int TRunner::Voer(const TRunOmschrijving& run)
{
    // A signal from an earlier run must not count in the status of this one.
    m_signaal = 0;
    switch (run.soort) {
    case TRunOmschrijving::Soort::BackUp:
        return backUp(run);
    case TRunOmschrijving::Soort::Controle:
        return controleer(run);
    case TRunOmschrijving::Soort::Terugzetten:
        return terugzetten(run);
    case TRunOmschrijving::Soort::Lijst:
        return lijst(run);
    }
    return kFout;
}

void TRunner::Beeindig(int signaal)
{
    // The number is kept even when no controller is running; m_stop is empty then and there is
    // nothing to call.
    m_signaal = signaal;
    if (m_stop)
        m_stop();
}

int TRunner::weiger(const QString& melding, int status)
{
    m_uitvoer.Probleem(melding);
    return status;
}

int TRunner::backUp(const TRunOmschrijving& run)
{
    if (!run.selectie)
        return weiger(QStringLiteral("Er is niets geselecteerd om een back-up van te maken."), kGeweigerd);
    TBackUpBesturing besturing(*this, m_ftp);
    besturing.Uitvoer = &m_uitvoer;
    // The controller has no parameters for its job: it gets m_keuze through Keuze(), so this must
    // be filled before the start. The tree goes in as a bare pointer, and run keeps it alive until
    // the run is over.
    m_keuze = {};
    m_keuze.boom = run.selectie.get();
    m_keuze.opties = run.opties;
    m_keuze.set = run.set;
    m_keuze.onbeheerd = true;
    // The lambda refers to the local controller, so m_stop is emptied again before this method
    // returns and the controller is destroyed.
    m_stop = [&besturing] { besturing.Stop(); };
    // StartBackUp returns nothing; Bezig afterwards tells Wacht whether there is still something
    // to wait for.
    const int status = Wacht(besturing, [&besturing] {
        besturing.StartBackUp();
        return besturing.Bezig();
    });
    m_stop = nullptr;
    // A backup that ended with a status of its own keeps it. Only a 0 is replaced: signal 2 gives
    // 130.
    if (m_signaal)
        return status != 0 ? status : 128 + m_signaal;
    return status;
}

int TRunner::controleer(const TRunOmschrijving& run)
{
    // A server set without credentials is refused before a controller exists. The message goes out
    // as a problem and also as a report, so a check that did not begin still leaves one.
    if (run.opties.locatie == 1 && !RunOpstart::FTPKeuze()) {
        const QString melding =
            QStringLiteral("De back-up van de set \"") + run.set +
            QStringLiteral("\" staat op de FTP server, maar de aanmeldgegevens voor de FTP server zijn niet "
                           "ingesteld.");
        m_uitvoer.Probleem(melding);
        m_uitvoer.Verslag(RestoreRapport::ControleGeweigerd(melding));
        return kFout;
    }
    TRestoreBesturing besturing(*this, m_ftp);
    besturing.Uitvoer = &m_uitvoer;
    // ControleerSet gets this tree by reference, so it has to exist until Wacht has seen the end
    // of the check.
    TCheckBoom storeBoom;
    m_stop = [&besturing] { besturing.Stop(); };
    const int status =
        Wacht(besturing, [&] { return besturing.ControleerSet(run.set, run.opties, storeBoom); });
    m_stop = nullptr;
    return m_signaal ? 128 + m_signaal : status;
}

bool TRunner::open(const TRunOmschrijving& run, TBackUpData& data, TCheckBoom& boom)
{
    QString melding;
    bool geopend = false;
    if (run.viaFTP) {
        if (!RunOpstart::FTPKeuze()) {
            m_uitvoer.Probleem(QStringLiteral("De aanmeldgegevens voor de FTP server zijn niet ingesteld."));
            return false;
        }
        int weggelaten = 0;
        geopend =
            OpAchtergrond([&] { return RestoreOpen::HaalServerBackUp(m_ftp, data, weggelaten, melding); });
        // A store that opened can still have left entries out. That is reported, but the opening
        // counts as a success.
        if (geopend) {
            RestoreBoom::BouwStructuurBoom(boom, data);
            const QString weg = RestoreOpen::WeggelatenServerMelding(weggelaten);
            if (!weg.isEmpty())
                m_uitvoer.Probleem(weg);
        }
    } else {
        const QString plaats = RestoreOpen::ZonderStoreMap(run.bron);
        if (plaats.isEmpty()) {
            melding = QStringLiteral("Er is geen plaats van de back-up opgegeven.");
        } else {
            // melding has two uses here: with Geopend it is a remark that is reported while the
            // run goes on, otherwise it is the reason for the failure. GeenBackUp gets its fixed
            // text on the next lines.
            const RestoreOpen::Uitkomst uitkomst = RestoreOpen::OpenLokaal(plaats, data, boom, melding);
            geopend = uitkomst == RestoreOpen::Uitkomst::Geopend;
            if (uitkomst == RestoreOpen::Uitkomst::GeenBackUp)
                melding = RestoreOpen::kGeenBackUp;
            if (geopend && !melding.isEmpty())
                m_uitvoer.Probleem(melding);
        }
    }
    if (!geopend)
        m_uitvoer.Probleem(melding);
    return geopend;
}

// True means that the run can go on, not that the password is right: nothing is tried here. For a
// store without a password the result stays as the caller passed it.
bool TRunner::wachtwoord(const TRunOmschrijving& run, const TBackUpData& data, QString& wachtwoord)
{
    if (!data.HeeftWachtwoord)
        return true;
    if (run.wachtwoordBekend) {
        wachtwoord = run.wachtwoord;
        return true;
    }
    const QProcessEnvironment omgeving = QProcessEnvironment::systemEnvironment();
    // Being present is what counts: a variable that is set but empty gives an empty password and
    // no prompt. The terminal comes last, so a run with a known password does not wait for input.
    if (omgeving.contains(QStringLiteral("KVQ_WACHTWOORD"))) {
        wachtwoord = omgeving.value(QStringLiteral("KVQ_WACHTWOORD"));
        return true;
    }
    if (VraagWachtwoord(wachtwoord))
        return true;
    m_uitvoer.Probleem(
        QStringLiteral("De back-up is met een wachtwoord beveiligd. Geef het wachtwoord op in de "
                       "omgevingsvariabele KVQ_WACHTWOORD of start het programma vanaf een "
                       "terminal."));
    return false;
}

int TRunner::terugzetten(const TRunOmschrijving& run)
{
    TBackUpData data;
    TCheckBoom boom;
    if (!open(run, data, boom))
        return kFout;
    QString sleutel;
    if (!wachtwoord(run, data, sleutel))
        return kFout;
    if (boom.AantalWortels() == 0)
        return weiger(RestoreOpen::kGeenBackUp, kFout);
    if (run.paden.isEmpty()) {
        boom.ZetStaat(boom.Wortel(0), CheckStaat::Aan);
    } else {
        // The paths are all looked up before the controller is made, so one unknown path refuses
        // the whole restore before anything is put back.
        for (const QString& pad : run.paden) {
            TCheckKnoop* knoop = ZoekKnoop(boom, data, pad);
            if (!knoop)
                return weiger(QStringLiteral("In de back-up staat geen \"") + pad + QStringLiteral("\"."),
                              kFout);
            boom.ZetStaat(knoop, CheckStaat::Aan);
        }
    }
    TRestoreBesturing besturing(*this, m_ftp);
    besturing.Uitvoer = &m_uitvoer;
    // The controller works on the store that was opened above; it must have this before
    // Terugzetten starts.
    besturing.BackUp() = data;
    TRestoreKeuze keuze;
    keuze.boom = &boom;
    keuze.viaFTP = data.OpServer;
    keuze.wachtwoord = sleutel;
    // An empty naar means the original place; otherwise plaatsRestore names the folder to restore
    // below.
    keuze.origineel = run.naar.isEmpty();
    keuze.plaatsRestore = run.naar;
    keuze.overschrijf = run.overschrijven;
    m_stop = [&besturing] { besturing.Stop(); };
    const int status = Wacht(besturing, [&] { return besturing.Terugzetten(keuze); });
    m_stop = nullptr;
    return m_signaal ? 128 + m_signaal : status;
}

int TRunner::lijst(const TRunOmschrijving& run)
{
    TBackUpData data;
    TCheckBoom boom;
    if (!open(run, data, boom))
        return kFout;
    if (data.OpServer) {
        // A several-drive store holds one folder per drive letter.
        if (data.MultiDisk) {
            // The folder "D" becomes the prefix "D:\", so the lines show original paths. Other
            // entries at this level are passed over.
            for (const TStructuurKnoop& station : data.Structuur.Kinderen)
                if (station.IsMap && station.Naam.size() == 1)
                    LijstServer(m_uitvoer, station, station.Naam + QStringLiteral(":\\"), run.paden);
        } else {
            LijstServer(m_uitvoer, data.Structuur, data.Origineel, run.paden);
        }
        return 0;
    }
    const bool archieven = data.Gecomprimeerd;
    int niveau = 0;
    if (data.MultiDisk) {
        QList<Platform::MapItem> stations;
        // When the top folder cannot be read, LijstLokaal tries the same folder again; if that
        // fails too, it reports the error and raises niveau to 10.
        if (!Platform::LeesMap(data.Plaats, stations))
            LijstLokaal(m_uitvoer, data.Plaats, QString(), archieven, run.paden, niveau);
        for (const Platform::MapItem& s : stations)
            if (s.isMap() && s.naam.size() == 1)
                LijstLokaal(m_uitvoer, data.Plaats + s.naam + QLatin1Char('\\'),
                            s.naam + QStringLiteral(":\\"), archieven, run.paden, niveau);
    } else {
        // A store of one drive has no letter folder; Origineel supplies the start of the shown
        // paths.
        LijstLokaal(m_uitvoer, data.Plaats, data.Origineel, archieven, run.paden, niveau);
    }
    return niveau;
}
