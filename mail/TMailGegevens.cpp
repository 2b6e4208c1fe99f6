/*
 * Loads and stores the mail settings as one TMailGegevens value, and parses the text of the port
 * field. Lees and Schrijf share one section and the same key names, so a key renamed in one must
 * be renamed in the other. Recipients are stored as a count plus a name key and an address key per
 * row, numbered from 0.
 */
#include "TMailGegevens.h"

#include "common/AlgemeneFuncties.h"
#include "common/TInstellingen.h"

namespace {

QString naamSleutel(int i)
{
    return QStringLiteral("EMailNaam") + QString::number(i);
}

QString adresSleutel(int i)
{
    return QStringLiteral("EMailAdres") + QString::number(i);
}

const QString kOntvangers = QStringLiteral("EMailOntvangers");

} // namespace

TMailGegevens TMailGegevens::Lees()
{
    const TInstellingen ini;
    const QString& s = kSectieBackUp;
    TMailGegevens g;
    g.zend = ini.LeesBool(s, QStringLiteral("EMailZend"), false);
    g.alleenBijFout = ini.LeesBool(s, QStringLiteral("EMailFout"), false);
    g.naam = ini.LeesTekst(s, QStringLiteral("SMTPNaam"), QString());
    g.adres = ini.LeesTekst(s, QStringLiteral("SMTPAdrs"), QString());
    g.host = ini.LeesTekst(s, QStringLiteral("SMTPHost"), QString());
    // Taken as stored, without a range check; VerzendLogMail refuses a port outside 1-65535
    // itself.
    g.poort = ini.LeesGetal(s, QStringLiteral("SMTPPrt"), kStandaardPoort);
    g.aanmelden = ini.LeesBool(s, QStringLiteral("SMTPBev"), false);
    g.login = DecodeerTekst(ini.LeesTekst(s, QStringLiteral("SMTPLog"), QString()));
    g.wachtwoord = DecodeerTekst(ini.LeesTekst(s, QStringLiteral("SMTPPass"), QString()));
    const int aantal = ini.LeesGetal(s, kOntvangers, 0);
    // A count of 0 or less leaves the list empty. A row whose keys are missing still becomes an
    // entry, with empty texts.
    for (int i = 0; i < aantal; ++i)
        g.ontvangers.append(
            {ini.LeesTekst(s, naamSleutel(i), QString()), ini.LeesTekst(s, adresSleutel(i), QString())});
    return g;
}

bool TMailGegevens::Schrijf() const
{
    TInstellingen ini;
    const QString& s = kSectieBackUp;
    bool goed = true;
    // Old rows beyond the new count would otherwise linger in the file.
    const int oud = ini.LeesGetal(s, kOntvangers, 0);
    // Must run before the new count is written below: going from 5 recipients to 3, this clears
    // rows 0-4 and the last loop fills 0-2.
    for (int i = 0; i < oud; ++i) {
        // The call stands left of && so that it still runs after an earlier failure; goed only
        // remembers that one occurred.
        goed = ini.VerwijderSleutel(s, naamSleutel(i)) && goed;
        goed = ini.VerwijderSleutel(s, adresSleutel(i)) && goed;
    }
    goed = ini.SchrijfBool(s, QStringLiteral("EMailZend"), zend) && goed;
    goed = ini.SchrijfBool(s, QStringLiteral("EMailFout"), alleenBijFout) && goed;
    goed = ini.SchrijfTekst(s, QStringLiteral("SMTPNaam"), naam) && goed;
    goed = ini.SchrijfTekst(s, QStringLiteral("SMTPAdrs"), adres) && goed;
    goed = ini.SchrijfTekst(s, QStringLiteral("SMTPHost"), host) && goed;
    goed = ini.SchrijfGetal(s, QStringLiteral("SMTPPrt"), poort) && goed;
    goed = ini.SchrijfBool(s, QStringLiteral("SMTPBev"), aanmelden) && goed;
    goed = ini.SchrijfTekst(s, QStringLiteral("SMTPLog"), CodeerTekst(login)) && goed;
    goed = ini.SchrijfTekst(s, QStringLiteral("SMTPPass"), CodeerTekst(wachtwoord)) && goed;
    goed = ini.SchrijfGetal(s, kOntvangers, static_cast<int>(ontvangers.size())) && goed;
    for (int i = 0; i < ontvangers.size(); ++i) {
        goed = ini.SchrijfTekst(s, naamSleutel(i), ontvangers[i].naam) && goed;
        goed = ini.SchrijfTekst(s, adresSleutel(i), ontvangers[i].adres) && goed;
    }
    return goed;
}

// On false *poort keeps its old value.
bool TMailGegevens::PoortUitTekst(const QString& tekst, int* poort)
{
    if (tekst.isEmpty()) {
        *poort = kStandaardPoort;
        return true;
    }
    // Five digits are enough for 65535 and keep waarde at 99999 or less, so the int cannot
    // overflow. "00025" passes as 25, "000025" does not.
    if (tekst.size() > 5)
        return false;
    int waarde = 0;
    for (const QChar c : tekst) {
        // Only ASCII digits: QString::toInt would also take signs and spaces.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        // "587" builds up as 5, 58, 587.
        waarde = waarde * 10 + (c.unicode() - '0');
    }
    // Stops what the length check lets through, such as "0" or "70000".
    if (waarde < 1 || waarde > 65535)
        return false;
    *poort = waarde;
    return true;
}
