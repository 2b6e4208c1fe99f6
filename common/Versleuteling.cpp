/*
 * Keeps, for each kind of connection, a setting and a comma-separated list of server fingerprints
 * in the settings file. Onthoud adds to the list, Onthouden looks in it, and ZetVerplicht drops it
 * along with a change of the setting. Nothing is held in memory between calls.
 */
#include "Versleuteling.h"

#include "TInstellingen.h"

#include <QCryptographicHash>
#include <QStringList>

namespace Versleuteling {

namespace {

// The remembered servers as hashes: the settings file names no login or server it need not.
QString lijstSleutel(Verbinding soort)
{
    return soort == Verbinding::FTP ? QStringLiteral("FTPVersleuteldeServers")
                                    : QStringLiteral("EMailVersleuteldeServers");
}

QString vingerafdruk(const QString& naam)
{
    // The first 32 of 64 hex digits, without a comma, so the joined list splits back cleanly.
    // Another hash, length or spelling of the name would no longer match the stored entries.
    return QString::fromLatin1(
        QCryptographicHash::hash(naam.toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
}

QStringList lees(Verbinding soort)
{
    return TInstellingen()
        .LeesTekst(kSectieAlgemeen, lijstSleutel(soort), QString())
        .split(QLatin1Char(','), Qt::SkipEmptyParts);
}

QString loginNaam(const QString& login)
{
    // Has no port, so it cannot equal a ServerNaam, which ends in a colon and a number.
    return login + QStringLiteral("@*");
}

} // namespace

QString Sleutel(Verbinding soort)
{
    return soort == Verbinding::FTP ? kSleutelFTPVersleuteling : kSleutelEMailVersleuteling;
}

bool Verplicht(Verbinding soort)
{
    return TInstellingen()
               .LeesTekst(kSectieAlgemeen, Sleutel(soort), QString())
               .trimmed()
               .compare(kVersleutelingVerplicht, Qt::CaseInsensitive) == 0;
}

void ZetVerplicht(Verbinding soort, bool verplicht)
{
    // An absent setting already reads as not required; the second test still lets that choice be
    // written out.
    if (Verplicht(soort) == verplicht &&
        !TInstellingen().LeesTekst(kSectieAlgemeen, Sleutel(soort), QString()).isEmpty())
        return;
    TInstellingen().SchrijfTekst(kSectieAlgemeen, Sleutel(soort),
                                 verplicht ? kVersleutelingVerplicht : kVersleutelingIndienAangeboden);
    Vergeet(soort);
}

QString ServerNaam(const QString& login, const QString& host, quint16 poort)
{
    return login + QLatin1Char('@') + host.toLower() + QLatin1Char(':') + QString::number(poort);
}

bool Onthouden(Verbinding soort, const QString& login, const QString& host, quint16 poort, bool metLogin)
{
    const QStringList lijst = lees(soort);
    return lijst.contains(vingerafdruk(ServerNaam(login, host, poort))) ||
           (metLogin && lijst.contains(vingerafdruk(loginNaam(login))));
}

void Onthoud(Verbinding soort, const QString& login, const QString& host, quint16 poort)
{
    QStringList lijst = lees(soort);
    const qsizetype voor = lijst.size();
    for (const QString& naam : {ServerNaam(login, host, poort), loginNaam(login)}) {
        const QString afdruk = vingerafdruk(naam);
        if (!lijst.contains(afdruk))
            lijst << afdruk;
    }
    // The list can only have grown here, so an equal size means both names were known and nothing
    // needs writing.
    if (lijst.size() != voor)
        TInstellingen().SchrijfTekst(kSectieAlgemeen, lijstSleutel(soort), lijst.join(QLatin1Char(',')));
}

void Vergeet(Verbinding soort)
{
    TInstellingen().VerwijderSleutel(kSectieAlgemeen, lijstSleutel(soort));
}

} // namespace Versleuteling
