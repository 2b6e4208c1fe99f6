#include "WachtwoordVerificatie.h"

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
    if (!SodiumKlaar())
        return false;
    const QByteArray v = verificatie.toLatin1();
    const QByteArray pw = wachtwoord.toUtf8();
    return crypto_pwhash_str_verify(v.constData(), pw.constData(),
                                    static_cast<unsigned long long>(pw.size())) == 0;
}
