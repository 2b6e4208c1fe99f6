/*
 * Small helpers for text, e-mail addresses, names, folders and drives. The text functions and
 * checks do their work here, while most of what touches the system is passed on to the platform
 * layer. CodeerTekst and DecodeerTekst are each other's inverse and share the two constants and
 * the modulus 94, so a change in one breaks the other and the texts already stored. Paths come in
 * and go out in the internal form and are translated just before a system call.
 */
#include "AlgemeneFuncties.h"

#include "Berichten.h"

#include "platform/Bestanden.h"
#include "platform/Omgeving.h"
#include "platform/Shell.h"
#include "platform/Stations.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <unistd.h>

namespace {

// The scrambling constants; the updater reads the same keys, so these never change.
constexpr int kStap = 7;          // M: added per position
constexpr int kVerschuiving = 19; // A

// The % operator keeps the sign of the dividend, so -4 % 94 gives -4; adding m brings it to 90.
// Decoding depends on this, as its subtraction often goes below zero.
int modulo(long long a, int m)
{
    const long long r = a % m;
    return static_cast<int>(r < 0 ? r + m : r);
}

bool inLinkerSet(QChar c)
{
    const char16_t u = c.unicode();
    if (u > 255)
        return false;
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9'))
        return true;
    return QStringView(u"!#$%&'*+-./=?^_`{|}~").contains(c);
}

// Stricter than the left side: letters, digits, "-" and "." only. A second "@" in an address lands
// in this part and is refused here.
bool inRechterSet(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' || u == '.';
}

// Returns false in both cases, so that a check can report and fail in one statement.
bool meld(bool toon, const char* tekst)
{
    if (toon)
        ToonInformatie(QString::fromUtf8(tekst));
    return false;
}

} // namespace

QString CodeerTekst(const QString& tekst)
{
    QString uit(tekst.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < tekst.size(); ++i) {
        const long long c = tekst[i].unicode();
        // The shift grows by 7 per position, so equal characters differ from place to place. "z"
        // (122) at position 1 gives 122 + 7 + 19 = 148, modulo 94 is 54, plus 33 is 87, "W".
        uit[i] = QChar(static_cast<char16_t>(modulo(c + i * kStap + kVerschuiving, 94) + 33));
    }
    return uit;
}

QString DecodeerTekst(const QString& tekst)
{
    QString uit(tekst.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < tekst.size(); ++i) {
        const long long s = tekst[i].unicode();
        // Undoes the shift and lands in 32 to 125. "W" (87) at position 1 gives 87 - 33 - 7 - 19 -
        // 32 = -4, which modulo makes 90, plus 32 is 122, "z" again.
        uit[i] = QChar(static_cast<char16_t>(modulo(s - 33 - i * kStap - kVerschuiving - 32, 94) + 32));
    }
    return uit;
}

bool Codeerbaar(const QString& tekst)
{
    // "~" (126) is left out because it lies 94 above the space (32) and so scrambles to the same
    // character.
    return std::all_of(tekst.cbegin(), tekst.cend(),
                       [](QChar c) { return c.unicode() >= 32 && c.unicode() <= 125; });
}

QString NulOpvullen(const QString& tekst, int breedte)
{
    if (breedte <= 0)
        return {};
    // With breedte zeros in front there are always enough characters for right(). A longer text
    // loses its beginning: ("1234", 3) gives "234".
    const QString gevuld = QString(breedte, QLatin1Char('0')) + tekst.trimmed();
    return gevuld.right(breedte);
}

QString MetPunt(const QString& tekst)
{
    return tekst.endsWith(QLatin1Char('.')) ? tekst : tekst + QLatin1Char('.');
}

bool EMailAdresGeldig(const QString& adres, bool toonBerichten)
{
    if (!adres.contains(QLatin1Char('@')) || adres.contains(QStringLiteral("..")))
        return meld(toonBerichten, "Het e-mail adres bevat geen '@' of bevat twee punten achter elkaar.");
    const qsizetype at = adres.indexOf(QLatin1Char('@'));
    const QString links = adres.left(at);
    const QString rechts = adres.mid(at + 1);
    if (links.isEmpty() || rechts.size() < 4)
        return meld(toonBerichten, "Het e-mail adres mist een (geldig) deel voor of na de '@'.");
    const qsizetype punt = rechts.indexOf(QLatin1Char('.')) + 1; // counted from 1; 0 = none
    // Needs a character before the first dot and two after it: "a.nl" has punt 2 and 4 - 2 = 2
    // left, which passes; "ab.c" has punt 3 and 1 left, which fails. Without a dot punt is 0 and
    // fails too.
    if (punt < 2 || rechts.size() - punt < 2)
        return meld(toonBerichten, "Het deel achter de '@' is niet geldig.");
    if (!std::all_of(links.cbegin(), links.cend(), inLinkerSet))
        return meld(toonBerichten, "Het e-mail adres (linker deel) bevat ongeldige tekens.");
    if (!std::all_of(rechts.cbegin(), rechts.cend(), inRechterSet))
        return meld(toonBerichten, "Het e-mail adres (rechter deel) bevat ongeldige tekens.");
    return true;
}

bool NaamGeldig(const QString& naam)
{
    static const QString kVerboden = QStringLiteral("<>|\"\\/:*?");
    // An empty name passes, so a caller that needs a name has to test for that itself.
    return std::none_of(naam.cbegin(), naam.cend(), [](QChar c) { return kVerboden.contains(c); });
}

QString SpecialeMap(int nummer)
{
    const QString natief = Platform::SpecialeMapNatief(nummer);
    if (natief.isEmpty())
        return {};
    QString intern = Platform::NaarIntern(natief);
    // The length test keeps the backslash of a drive root such as "C:\", which is part of the path
    // there.
    if (intern.size() > 3 && intern.endsWith(QLatin1Char('\\')))
        intern.chop(1);
    return intern;
}

QString OmgevingsVariabele(const QString& naam)
{
    return Platform::OmgevingsVariabele(naam);
}

bool StationGereed(QChar letter)
{
    return Platform::StationHeeftMedium(letter);
}

bool SchrijfBeveiligd(const QString& map)
{
    QString natief = Platform::NaarNatief(map);
    if (natief.isEmpty())
        return true;
    if (!natief.endsWith(QLatin1Char('/')))
        natief += QLatin1Char('/');
    // The only test is really creating a file. mkstemp replaces the six X's in place with a unique
    // ending, so an existing file is not touched.
    QByteArray sjabloon = QFile::encodeName(natief) + "RWROXXXXXX";
    const int fd = ::mkstemp(sjabloon.data());
    if (fd < 0)
        return true; // a write-protected medium (EROFS) as well as any other refusal
    ::close(fd);
    // A folder where the test file can be made but not removed also counts as write-protected.
    return ::unlink(sjabloon.constData()) != 0;
}

bool WisAttributen(const QString& pad)
{
    return Platform::WisAttributen(pad);
}

bool WisMapAttributen(const QString& map)
{
    // Folders carry no read-only attribute here, and hidden cannot change: nothing stops a folder.
    Q_UNUSED(map);
    return true;
}

bool LeegMap(const QString& map, bool metSubmappen)
{
    return Platform::LeegMap(map, metSubmappen);
}

int StartBestand(const QString& bestand, const QString& map, const QString& parameters, int toonModus,
                 bool alsBeheerder, bool wacht)
{
    return Platform::StartBestand(bestand, map, parameters, toonModus, alsBeheerder, wacht);
}

void SpeelGeluid(const QString& naam)
{
    Platform::SpeelGeluid(naam);
}

void RegistreerInFirewall(const QString& naam, const QString& programma)
{
    Platform::RegistreerInFirewall(naam, programma);
}
