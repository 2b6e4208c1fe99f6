#pragma once

#include "sets/TCheckBoom.h"
#include "sets/TSetOpties.h"

#include <QString>
#include <QStringList>

// The rules of the checks before a backup run, on the selection tree and plain values. The window
// runs them in order, words refusals as messages (or, unattended, as problem lines) and starts
// the worker.
namespace BackUpStart {

inline const QString kGeenPlaats =
    QStringLiteral("U heeft niet opgegeven waar de back-up terecht moet komen.");
inline const QString kPlaatsBestaatNiet =
    QStringLiteral("De door u opgegeven plaats waar de back-up terecht moet komen bestaat niet.");
inline const QString kGeenWachtwoord =
    QStringLiteral("U heeft aangegeven dat u de back-up met een wachtwoord wilt beveiligen, maar u heeft nog "
                   "geen wachtwoord opgegeven.");
inline const QString kNietsGeselecteerd =
    QStringLiteral("U heeft niets opgegeven waarvan een back-up moet worden gemaakt.");
inline const QString kCyclusPlaats = QStringLiteral(
    "U probeert (onder andere) een back-up te maken van de plaats waar de back-up terecht moet "
    "komen. Zo'n cyclus is niet toegestaan.");
inline const QString kCyclusDeel =
    QStringLiteral("U probeert (onder andere) een back-up van een deel van de eindbestemming van de back-up "
                   "te maken. Zo'n cyclus is niet toegestaan.");
inline const QString kNietSchrijfbaar =
    QStringLiteral("Het programma is niet in staat bestanden weg te schrijven op de plaats waar u de back-up "
                   "wilt maken.");
inline const QString kGeenKlantMap =
    QStringLiteral("De juiste map bestaat niet op de FTP server, neem contact op met KVQ Halvik B.V.");
inline const QString kGeenVerbinding =
    QStringLiteral("Er kon geen verbinding met de FTP server worden gemaakt, melding:");
inline const QString kStatusFTPOnbekend =
    QStringLiteral("De status van de back-up op de FTP server kan niet worden gecontroleerd.");
inline const QString kGeenStoreMap =
    QStringLiteral("Er kon geen map aangemaakt worden om de back-up in op te slaan.");
// Followed by the reason and ".".
inline const QString kKlantMapOnleesbaar =
    QStringLiteral("De inhoud van de map op de FTP server kon niet worden gelezen, melding:");

// "In station "<caption>", waarvan u een back-up wilt maken, zit geen medium (...)."
QString GeenMediumMelding(const QString& stationTekst);

// The destination as the file system names it: links resolved, in the internal form, ending in a
// backslash. A destination that does not exist comes back as typed, with the backslash.
QString NormaliseerBestemming(const QString& tekst);

// The drive nodes (children of the tree's first node) that are not unchecked.
QList<const TCheckKnoop*> GeselecteerdeStations(const TCheckBoom& boom);

// The destination written as a tree path ("Deze computer\Data (D:)\Backup\") when it lies on a
// selected drive, else empty. The whole path: a cut one would miss a cycle below a long path.
QString BestemmingBoomPad(const TCheckBoom& boom, const QString& naarPad);

enum class Cyclus
{
    Geen,
    Plaats, // a selected ancestor (or the destination itself) is checked
    Deel,   // the destination folder is partly checked
};
// Walks the tree path from the top; an unloaded or unchecked node ends the walk without a cycle.
Cyclus ControleerCyclus(const TCheckBoom& boom, const QString& boomPad);

// The deepest node above which the selection does not branch. A drive node is a root of its own:
// a loaded drive without children (empty or unreadable) never hands the root to the tree's top.
const TCheckKnoop* BepaalRootKnoop(const TCheckKnoop* knoop);
// "C:\Data\" for the root node.
QString RootPad(const TCheckKnoop* rootKnoop);

// The reconciliation with a store already at the destination: the first test that fires.
enum class Bestaande
{
    Geen,
    Onleesbaar,
    AndereGegevens,
    Compressie,
    Wachtwoord,
};
// gelezen: the entry "Data" could be extracted into regels.
Bestaande ToetsBestaandeBackUp(bool gelezen, const QStringList& regels, bool meerdereSchijven,
                               const QString& rootPad, const TSetOpties& opties);
// The question of an interactive run.
QString Vraag(Bestaande test);
// The fixed answer of an unattended run: go on (the old store is removed) or refuse.
bool OnbeheerdDoorgaan(Bestaande test);
// The problem line of an unattended refusal.
QString OnbeheerdeRegel(Bestaande test);

} // namespace BackUpStart
