#include "WachtwoordVerificatie.h"

#include <QRegularExpression>

#include <sodium.h>

namespace {

bool SodiumKlaar()
{
    // A function-local static is initialised once, also when threads race to it.
    static const bool klaar = sodium_init() >= 0;
    return klaar;
}

// Every verifier libsodium makes or checks starts like this; an earlier-form password that does
// is not distinguishable and is treated as a verifier.
bool IsVerificatie(const QString& tekst)
{
    return tekst.startsWith(QLatin1String("$argon2"));
}

// A verifier names its own cost. It comes from a run index that may have come over plain FTP, so a
// cost far beyond what this program ever writes (64 MiB, 2 passes) is refused instead of spending
// gigabytes and minutes on it: at most 1 GiB and 16 passes, one lane.
bool KostenRedelijk(const QString& verificatie)
{
    static const QRegularExpression patroon(
        QStringLiteral("^\\$argon2id?\\$v=19\\$m=(\\d{1,10}),t=(\\d{1,10}),p=(\\d{1,3})\\$"));
    const QRegularExpressionMatch m = patroon.match(verificatie);
    return m.hasMatch() && m.captured(1).toULongLong() <= 1024ull * 1024 &&
           m.captured(2).toULongLong() <= 16 && m.captured(3).toUInt() == 1;
}

} // namespace

bool MaakWachtwoordVerificatie(const QString& wachtwoord, QString& verificatie)
{
    verificatie.clear();
    if (!SodiumKlaar())
        return false;
    const QByteArray pw = wachtwoord.toUtf8();
    char uit[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(uit, pw.constData(), static_cast<unsigned long long>(pw.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return false;
    verificatie = QString::fromLatin1(uit);
    sodium_memzero(uit, sizeof uit);
    return true;
}

bool WachtwoordPast(const QString& verificatie, const QString& wachtwoord)
{
    if (!IsVerificatie(verificatie))
        return !verificatie.isEmpty() && verificatie == wachtwoord;
    if (!KostenRedelijk(verificatie) || !SodiumKlaar())
        return false;
    const QByteArray v = verificatie.toLatin1();
    const QByteArray pw = wachtwoord.toUtf8();
    return crypto_pwhash_str_verify(v.constData(), pw.constData(),
                                    static_cast<unsigned long long>(pw.size())) == 0;
}
