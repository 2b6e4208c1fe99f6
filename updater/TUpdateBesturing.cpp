/*
 * Runs the update as a chain of steps on the window thread, with only the file copy on a worker
 * thread. Start() reads the installation and records problems in m_fout, and EerstePaint() reports
 * them once the window is there. StartKnopClick() checks the folders, makes the safety copy while
 * handling pending events, and returns as soon as the worker has started. The worker's finished
 * signal brings control back in KopieerKlaar(). From there, or from a refused version check,
 * Beeindig() restores or tidies up, closes the window and emits Klaar.
 */
#include "TUpdateBesturing.h"

#include "TKopieerThread.h"
#include "TUpdateVenster.h"
#include "common/Berichten.h"
#include "common/TInstellingen.h"
#include "platform/Bestanden.h"
#include "platform/Stations.h"
#include "platform/zip/TZipComponent.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QtMath>

using namespace Updaten;

namespace {

const QString kNietCorrect = QStringLiteral("KVQ Back-up is niet correct ge\u00EFnstalleerd. U dient "
                                            "minstens versie 1.00 ge\u00EFnstalleerd te hebben "
                                            "voordat u deze update uit kunt voeren.");
const QString kNietGeinstalleerd =
    QStringLiteral("KVQ Back-up is niet ge\u00EFnstalleerd / niet correct "
                   "ge\u00EFnstalleerd. De update kan niet worden uitgevoerd.");
const QString kAlNieuw = QStringLiteral(
    "U werkt al met deze of een nieuwere versie van KVQ Back-up. Installeren van de update heeft geen zin.");
const QString kGeenKopie = QStringLiteral(
    "Er kon geen veiligheidskopie van de oude versie worden gemaakt. De update is daarom NIET uitgevoerd.");
const QString kKopierenMislukt = QStringLiteral(
    "Het kopi\u00EBren van de bestanden is mislukt. Noteer de informatie die nu op het scherm staat (waar "
    "het "
    "programma mee bezig was) en de eventueel verschenen foutmelding. De gemaakte veiligheidskopie zal nu "
    "worden teruggezet.");
const QString kHersteld = QStringLiteral(
    "Er is een fout opgetreden tijdens het updaten. De update is NIET uitgevoerd, de oude situatie is "
    "hersteld. U kunt verder werken met de OUDE versie. Neem contact op met KVQ Halvik B.V. om het "
    "update-probleem op te lossen.");
const QString kNietHersteld = QStringLiteral(
    "Er is een fout opgetreden tijdens het updaten. De update is NIET uitgevoerd, ook kon de oude situatie "
    "NIET hersteld worden. Neem contact op met KVQ Halvik B.V.");
const QString kGeslaagd =
    QStringLiteral("De update is geslaagd. U kunt nu KVQ Back-up versie 3.05 gaan gebruiken");

// The added slash makes this a test on whole folder names: "/a/bc" is not inside "/a/b", and a
// folder is not inside itself. Both paths must have gone through Schoon().
bool BinnenMap(const QString& pad, const QString& map)
{
    return pad.startsWith(map + QLatin1Char('/'));
}

// Whether a folder holds a file anywhere below it.
bool HeeftBestanden(const QString& map)
{
    // Stops at the first file found. A folder that cannot be listed counts as holding nothing, and
    // so does a tree of empty folders, so StartKnopClick() refuses either as a package.
    QList<Platform::MapItem> items;
    if (!Platform::LeesMap(map, items, false))
        return false;
    return std::any_of(items.cbegin(), items.cend(), [&](const Platform::MapItem& item) {
        return !item.isMap() || HeeftBestanden(map + QLatin1Char('/') + item.naam);
    });
}

// Gives an absolute path without "..", double slashes or a trailing slash, so that BinnenMap() and
// LaatStaan() can compare paths as plain text. Symbolic links are not resolved.
QString Schoon(const QString& natief)
{
    return QDir::cleanPath(QFileInfo(natief).absoluteFilePath());
}

} // namespace

TUpdateBesturing::TUpdateBesturing(TUpdateVenster& venster, const QString& updaterMap, QObject* ouder)
    : QObject(ouder), m_venster(venster), m_updaterMap(Schoon(updaterMap))
{
}

TUpdateBesturing::~TUpdateBesturing()
{
    if (m_kopieerThread) {
        m_kopieerThread->wait();
        delete m_kopieerThread;
    }
}

// m_updaterMap is already in the form Schoon() gives, so this result can be compared directly with
// a cleaned path, as LaatStaan() does.
QString TUpdateBesturing::VeiligheidskopieNatief() const
{
    return m_updaterMap + QLatin1Char('/') + kVeiligheidskopie;
}

void TUpdateBesturing::Start()
{
    // libzip writes an archive beside its place and renames it there; it needs no folder of its own.
    if (!TZipComponent::Load())
        m_fout = true;
    // Read once and kept: StartKnopClick() derives the installation folder from m_prgRoot, and
    // m_versie still holds the old version when Beeindig() migrates the settings.
    TInstellingen instellingen;
    m_prgRoot = instellingen.LeesTekst(kSectieBackUp, QStringLiteral("PrgRootDirectory"), QString());
    m_versie = instellingen.LeesTekst(kSectieBackUp, QStringLiteral("Versie"), QString());
    // A version that is no number cannot be compared: the installation is not what it should be.
    if (m_prgRoot.isEmpty() || BeoordeelVersie(m_versie) == VersieOordeel::Onleesbaar)
        m_fout = true;
    // Filled after an error too, so the user sees what was read behind the warning that
    // EerstePaint() gives.
    m_venster.VulStartPagina(m_prgRoot, m_versie, kNieuweVersie);
}

void TUpdateBesturing::EerstePaint()
{
    if (!m_fout)
        return;
    ToonWaarschuwing(kNietCorrect);
    // The window refuses to close while this button is off, so it is switched on before Sluit().
    m_venster.ZetEindeKnop(true);
    m_venster.Sluit();
    emit Klaar(1);
}

// Tells LeegMap what to leave when the installation is emptied for a rollback. kVasteMap is
// matched on the folder name alone, so a plain file of that name is not spared. The safety copy
// has to be listed here because it lies inside the installation when the updater does, and the
// rollback still has to read it.
bool TUpdateBesturing::LaatStaan(const QString& natief, bool isMap) const
{
    if (isMap && QFileInfo(natief).fileName() == kVasteMap)
        return true;
    const QString pad = Schoon(natief);
    return pad == VeiligheidskopieNatief() || m_pakketDelen.contains(pad);
}

void TUpdateBesturing::StartKnopClick()
{
    // A thread that is still set means a copy is running, so another start is ignored.
    if (m_fout || m_kopieerThread)
        return;
    const QString map = InstallatieMap(m_prgRoot);
    m_installatieNatief = map.isEmpty() ? QString() : Schoon(Platform::NaarNatief(map));
    const QString pakket = m_updaterMap + QLatin1Char('/') + kPakketMap;
    // Without new files the update would only record the new version over the old program.
    if (m_installatieNatief.isEmpty() ||
        !Platform::BestandBestaat(m_installatieNatief + QLatin1Char('/') + kProgramma) ||
        !HeeftBestanden(pakket)) {
        ToonFout(kNietGeinstalleerd);
        return;
    }
    m_pakketDelen.clear();
    // With the installation in /opt/kvq, an updater in /opt/kvq/update spares that whole folder.
    // An updater in /opt/kvq itself spares only /opt/kvq/PBestand and its own executable, since
    // the rest there is the old program. An updater elsewhere leaves the list empty.
    if (BinnenMap(m_updaterMap, m_installatieNatief))
        m_pakketDelen << m_updaterMap;
    else if (m_updaterMap == m_installatieNatief)
        m_pakketDelen << pakket << Schoon(QCoreApplication::applicationFilePath());

    m_venster.ZetEindeKnop(false);
    m_venster.ZetZandloper(true);
    // The start page must be gone before the first Verwerk(): that call handles clicks as well,
    // and m_kopieerThread is still null during the safety copy, so the check above would not stop
    // a second start.
    m_venster.ToonUitvoeren();
    if (!ControleerVersieEnMaakKopie()) {
        Beeindig(1);
        return;
    }
    // Returns at once; the flow goes on in KopieerKlaar() when the thread ends.
    StartKopieren();
}

// Feeds the progress bar from a ZIP operation. TotaleGrootte restarts the count, and each
// Voortgang carries only the bytes since the previous one, so they are added up. With a total of
// 2000, steps of 500 and 250 give 750 * 100 / 2000 = 37.5, shown as 38.
void TUpdateBesturing::KoppelVoortgang(TZipComponent& zip)
{
    connect(&zip, &TZipComponent::TotaleGrootte, this, [this](qint64 bytes) {
        m_totalSize2 = bytes;
        m_totalProgress2 = 0;
    });
    connect(&zip, &TZipComponent::Voortgang, this, [this](qint64 bytes) {
        m_totalProgress2 += bytes;
        // Guards the division; with a total of zero the bar stays where it was.
        if (m_totalSize2 != 0)
            m_venster.ZetVoortgang(
                qRound(static_cast<double>(m_totalProgress2) * 100.0 / static_cast<double>(m_totalSize2)));
        // The ZIP work occupies the window thread, so the window repaints only when pending events
        // are handled here.
        m_venster.Verwerk();
    });
}

// Returns true only when the version qualifies and the safety copy has been written; the other
// outcomes tell the user why and leave the installation as it was.
bool TUpdateBesturing::ControleerVersieEnMaakKopie()
{
    m_venster.ZetBezigMet(QStringLiteral("Controleren versienummer..."));
    m_venster.ZetPijl(1, true, QStringLiteral("-->"));
    m_venster.Verwerk();
    bool gelukt = false;
    switch (BeoordeelVersie(m_versie)) {
    case VersieOordeel::AlNieuw:
        ToonInformatie(kAlNieuw);
        break;
    case VersieOordeel::TeOud:
        ToonInformatie(
            QStringLiteral("U werkt met KVQ Back-up versie ") + m_versie +
            QStringLiteral(". U dient minstens versie ") + kMinimaleVersie +
            QStringLiteral(" ge\u00EFnstalleerd te hebben voordat u deze update uit kunt voeren."));
        break;
    case VersieOordeel::Onleesbaar:
        ToonWaarschuwing(kNietCorrect);
        break;
    case VersieOordeel::Bijwerken: {
        m_venster.ZetBezigMet(QStringLiteral("Aanmaken veiligheidskopie"));
        m_venster.ZetVoortgang(0);
        m_venster.ZetVoortgangZichtbaar(true);
        m_venster.Verwerk();
        // An archive left by an earlier rollback that failed may be the only copy of an older
        // installation: it is kept under a name of its own.
        const QString kopie = VeiligheidskopieNatief();
        if (Platform::BestandBestaat(kopie)) {
            const QString stempel = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
            QString opzij;
            // The empty name forces a first pass without a suffix. If that name is taken, "-1",
            // "-2" and so on follow until one is free.
            for (int n = 0; opzij.isEmpty() || QFileInfo::exists(opzij); ++n)
                opzij = m_updaterMap + QStringLiteral("/CrashPBackup-") + stempel +
                        (n ? QStringLiteral("-%1").arg(n) : QString()) + QStringLiteral(".zip");
            // If the old archive cannot be moved aside the update stops here, because the new copy
            // would need its name.
            if (!Platform::HernoemBestand(kopie, opzij)) {
                ToonWaarschuwing(kGeenKopie);
                break;
            }
        }
        TZipComponent zip;
        KoppelVoortgang(zip);
        if (zip.AddFolder(m_installatieNatief, kopie, m_pakketDelen)) {
            // From here on the archive under the fixed name belongs to this run, which allows
            // Beeindig() to delete it.
            m_kopieGemaakt = true;
            gelukt = true;
        } else {
            ToonWaarschuwing(kGeenKopie);
        }
        m_venster.ZetVoortgangZichtbaar(false);
        break;
    }
    }
    m_venster.ZetBezigMet(QString());
    m_venster.ZetPijl(1, true, QStringLiteral("OK"));
    return gelukt;
}

void TUpdateBesturing::StartKopieren()
{
    m_venster.ZetBezigMet(QStringLiteral("Voorbereiden kopi\u00EBren..."));
    m_venster.ZetPijl(3, true, QStringLiteral("-->"));
    m_venster.ZetVoortgang(0);
    m_venster.ZetVoortgangZichtbaar(true);
    m_venster.ZetBestand(QString());
    m_venster.ZetBestandZichtbaar(true);
    m_venster.ZetBezigMet(QStringLiteral("Kopi\u00EBren programmabestanden..."));
    m_kopieerThreadGeslaagd = false;
    // This object is passed as the context: it lives on the window thread, so the worker's
    // blocking calls to the window run there.
    m_kopieerThread = new TKopieerThread(m_updaterMap + QLatin1Char('/') + kPakketMap, m_installatieNatief,
                                         m_venster, this);
    // Connected before start(), so even a very short run is noticed. The signal comes from the
    // worker while the receiver lives on the window thread, so KopieerKlaar() is queued there.
    connect(m_kopieerThread, &QThread::finished, this, &TUpdateBesturing::KopieerKlaar);
    m_kopieerThread->start();
}

void TUpdateBesturing::KopieerKlaar()
{
    // The result is read before the thread object is given up. deleteLater() is used because this
    // slot handles that object's own signal, and the cleared pointer keeps the destructor away
    // from it.
    m_kopieerThreadGeslaagd = m_kopieerThread->Geslaagd();
    m_kopieerThread->deleteLater();
    m_kopieerThread = nullptr;
    if (m_kopieerThreadGeslaagd) {
        m_venster.ZetBezigMet(QString());
        m_venster.ZetBestand(QString());
        m_venster.ZetVoortgangZichtbaar(false);
        m_venster.ZetBestandZichtbaar(false);
        m_venster.ZetPijl(3, true, QStringLiteral("OK"));
        Beeindig(2);
    } else {
        m_venster.ZetZandloper(false);
        ToonWaarschuwing(kKopierenMislukt);
        Beeindig(0);
    }
}

// The one exit once the work has begun. Code 0 restores the old version, 1 ends a refused run, and
// 2 removes the safety copy and migrates the settings.
void TUpdateBesturing::Beeindig(int code)
{
    if (code == 0) {
        ZetOudeVersieTerug();
    } else {
        // Only the archive this run made: another one may be an older installation's last copy.
        if (m_kopieGemaakt)
            Platform::VerwijderBestand(VeiligheidskopieNatief());
        m_venster.ZetZandloper(false);
        if (code == 2) {
            TInstellingen instellingen;
            // Gets the version read at the start, so the migration knows what it is coming from.
            MigreerInstellingen(instellingen, m_versie);
            ToonInformatie(kGeslaagd);
        }
    }
    m_venster.ZetEindeKnop(true);
    m_venster.Sluit();
    emit Klaar(code);
}

// Empties the installation except for what LaatStaan() spares, then unpacks the safety copy over
// it. Emptying first also removes files that only the new version brought.
void TUpdateBesturing::ZetOudeVersieTerug()
{
    m_venster.ZetBezigMet(QStringLiteral("Terugzetten oude versie"));
    m_venster.ZetVoortgang(0);
    m_venster.ZetVoortgangZichtbaar(true);
    m_venster.ZetZandloper(true);
    m_venster.Verwerk();
    // Whatever cannot be removed stays; the extraction overwrites it.
    Platform::LeegMap(m_installatieNatief,
                      [this](const QString& natief, bool isMap) { return LaatStaan(natief, isMap); });
    TZipComponent zip;
    KoppelVoortgang(zip);
    const bool teruggezet = zip.ExtractAll(VeiligheidskopieNatief(), m_installatieNatief, {kVasteMap});
    m_venster.ZetBezigMet(QString());
    m_venster.ZetBestand(QString());
    m_venster.ZetVoortgang(0);
    m_venster.ZetVoortgangZichtbaar(false);
    m_venster.ZetBestandZichtbaar(false);
    m_venster.ZetZandloper(false);
    if (teruggezet) {
        // The archive is deleted only after a complete extraction. Otherwise it stays, as it may
        // be the only copy of the old program, and m_terugzettenMislukt records that.
        Platform::VerwijderBestand(VeiligheidskopieNatief());
        ToonWaarschuwing(kHersteld);
    } else {
        m_terugzettenMislukt = true;
        ToonWaarschuwing(kNietHersteld);
    }
}
