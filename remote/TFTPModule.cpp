/*
 * Opens the FTP connection and moves single files between the temporary folder and the current
 * server folder. A connection starts from the stored address or, without one, from the lookup
 * page; each attempt loads the certificate, TLS and passive settings into the client before
 * logging in with the shared credentials. A failed attempt leaves its reason in the two error
 * texts, and the lookup page may then supply another address. The file operations work on whatever
 * folder the client is in, so connecting and changing folder must come first.
 */
#include "TFTPModule.h"

#include "FTPAdres.h"
#include "common/KVQVars.h"
#include "common/TInstellingen.h"
#include "common/Versleuteling.h"
#include "platform/Bestanden.h"
#include "platform/TekstCodering.h"
#include "platform/net/HttpOphalen.h"

#include <QCryptographicHash>

namespace {

const QString kGeenAdres = QStringLiteral(
    "Kan momenteel geen verbinding maken met de FTP server. Het adres kan niet bepaald worden.");
// Ends in "Melding: " and needs a reason appended, whereas the text above is complete as it
// stands.
const QString kMelding = QStringLiteral("Kan momenteel geen verbinding maken met de FTP server. Melding: ");

// A lookup that keeps naming new addresses that fail must end somewhere.
constexpr int kMaxPogingen = 3;

} // namespace

// One time-out serves both the FTP replies and the lookup page, since GeefFTPAdres reads it back
// from the client.
void TFTPModule::ZetAntwoordTijd(int seconden)
{
    FTPClient.ZetAntwoordTijd(seconden);
}

// Makes one attempt and leaves Foutmelding set on failure. TlsFout is filled only when encryption
// or its settings caused the failure; after a wrong password it stays empty, and the login dialog
// uses that to choose its message.
bool TFTPModule::verbind(const QString& adres, bool opgezocht)
{
    TlsFout.clear();
    QString host;
    quint16 poort = 21;
    if (!LeesFTPAdres(adres, host, poort)) {
        Foutmelding = kMelding + QStringLiteral("ongeldig adres \"%1\"").arg(adres);
        return false;
    }
    QByteArray vast;
    if (!LeesCertificaatVingerafdruk(
            TInstellingen().LeesTekst(kSectieAlgemeen, kSleutelFTPCertificaat, QString()), vast)) {
        // Never a silent fall-back to the CAs, let alone to plain text.
        TlsFout = QStringLiteral("de instelling \"%1\" in \"%2\" is geen SHA-256 vingerafdruk")
                      .arg(kSleutelFTPCertificaat, kSectieAlgemeen);
        Foutmelding = kMelding + TlsFout;
        return false;
    }
    // The client is reused between attempts, so the certificate, TLS and passive choices are set
    // again each time and before Verbind; the TLS choice can differ per host.
    FTPClient.ZetVastCertificaat(vast);
    // A server that did TLS before and now does not is more likely someone on the path who
    // stripped it than a server that changed: the login never goes out in plain text to it.
    // An address the lookup page gave counts as one of this login's servers.
    const bool onthouden =
        Versleuteling::Onthouden(Versleuteling::Verbinding::FTP, FTPLoginNaam, host, poort, opgezocht);
    // Either ground is enough to demand TLS. They stay separate because the message for a server
    // without TLS differs: only the remembered case tells of an earlier encrypted connection.
    const bool verplicht = onthouden || Versleuteling::Verplicht(Versleuteling::Verbinding::FTP);
    FTPClient.ZetTlsVerplicht(verplicht);
    // Only "1", with or without spaces around it, turns this on; a missing setting or "0" gives
    // false.
    FTPClient.ZetPassief(
        TInstellingen().LeesTekst(kSectieAlgemeen, kSleutelFTPPassief, QString()).trimmed() ==
        QLatin1String("1"));
    if (FTPClient.Verbind(host, poort, FTPLoginNaam, FTPLoginWachtwoord)) {
        // An encrypted login makes TLS compulsory for this server from now on. A plain one only
        // raises the flag, which is not lowered here, so it covers all logins since the caller
        // cleared it.
        if (FTPClient.Beveiligd())
            Versleuteling::Onthoud(Versleuteling::Verbinding::FTP, FTPLoginNaam, host, poort);
        else
            Onversleuteld = true;
        return true;
    }
    TlsFout = FTPClient.TlsMislukt() ? FTPClient.Fout() : QString();
    if (FTPClient.GeenTls())
        TlsFout =
            onthouden
                ? QStringLiteral("de FTP server %1 gaf eerder een versleutelde verbinding (TLS) en biedt die "
                                 "nu niet aan. Er is niet ingelogd: iemand tussen deze computer en de "
                                 "server kan de versleuteling hebben weggehaald om uw wachtwoord en "
                                 "bestanden te lezen. Is de server bewust vervangen door een zonder "
                                 "versleuteling, zet dan bij \"Inloggegevens FTP server\" het vinkje "
                                 "\"Alleen versleuteld verbinden (TLS)\" aan en weer uit")
                      .arg(host)
                : QStringLiteral("de FTP server %1 biedt geen versleutelde verbinding (TLS) aan; er is "
                                 "niet ingelogd, omdat de instelling \"%2\" versleuteling verplicht stelt")
                      .arg(host, kSleutelFTPVersleuteling);
    Foutmelding = kMelding + (FTPClient.GeenTls() ? TlsFout : FTPClient.Fout());
    return false;
}

// Tries at most three addresses. With A stored and the page naming B and then C, the attempts are
// A, B and C, and the third failure returns without another lookup.
bool TFTPModule::MaakFTPVerbinding()
{
    Foutmelding.clear();
    TlsFout.clear();
    QString adres = TInstellingen().LeesTekst(kSectieAlgemeen, kSleutelFTPAdres, QString());
    bool opgezocht = adres.isEmpty();
    if (adres.isEmpty())
        adres = GeefFTPAdres(); // used, not stored
    if (adres.isEmpty()) {
        Foutmelding = kGeenAdres;
        return false;
    }
    // Becomes true only when a lookup after a failure gives a different address. An address looked
    // up because the setting was empty therefore stays out of the settings even when it works.
    bool geleerd = false;
    for (int poging = 1;; ++poging) {
        if (verbind(adres, opgezocht)) {
            Foutmelding.clear();
            TlsFout.clear();
            // The lookup page comes over plain HTTP: its address is kept only once a login
            // with it worked.
            if (geleerd)
                TInstellingen().SchrijfTekst(kSectieAlgemeen, kSleutelFTPAdres, adres);
            return true;
        }
        if (poging >= kMaxPogingen)
            return false;
        const QString nieuw = GeefFTPAdres();
        // The same address would only repeat the failure, so the error texts of the attempt just
        // made are kept for the caller.
        if (nieuw.isEmpty() || nieuw == adres)
            return false;
        adres = nieuw;
        geleerd = true;
        opgezocht = true;
    }
}

void TFTPModule::VerbreekFTPVerbinding()
{
    FTPClient.Verbreek();
}

bool TFTPModule::FTPDirExists(const QString& Directory, bool* gelezen)
{
    QList<Platform::FtpItem> items;
    const bool gelukt = FTPClient.LeesMap(items);
    if (gelezen)
        *gelezen = gelukt;
    if (!gelukt)
        return false;
    for (const Platform::FtpItem& item : items) {
        // A file with the wanted name does not count as a folder.
        if (item.soort == Platform::FtpItem::Map && item.naam == Directory)
            return true;
    }
    return false;
}

bool TFTPModule::FTPCreateDir(const QString& Directory)
{
    return FTPClient.MaakMap(Directory);
}

bool TFTPModule::FTPDelFile(const QString& Bestand)
{
    return FTPClient.VerwijderBestand(Bestand);
}

bool TFTPModule::stagingNaam(const QString& Bestand) const
{
    // The name is joined to the temporary folder: a separator or ".." would reach outside it.
    return Platform::FtpNaamBruikbaar(Bestand);
}

bool TFTPModule::FTPPutFile(const QString& Bestand)
{
    if (!stagingNaam(Bestand))
        return false;
    // TempPad is joined without a separator, so it must already end in one.
    const QString lokaal = TempPad + Bestand;
    const bool gelukt = FTPClient.Verstuur(lokaal, Bestand);
    Platform::VerwijderBestand(lokaal);
    return gelukt;
}

bool TFTPModule::FTPDelPutFile(const QString& Bestand)
{
    if (!stagingNaam(Bestand))
        return false;
    // No valid date means there is nothing to delete first. When the delete fails, the staged file
    // is removed here because FTPPutFile, which normally does that, is not reached.
    if (FTPClient.WijzigingsDatum(Bestand).isValid() && !FTPClient.VerwijderBestand(Bestand)) {
        Platform::VerwijderBestand(TempPad + Bestand);
        return false;
    }
    return FTPPutFile(Bestand);
}

bool TFTPModule::FTPGetFile(const QString& Bestand)
{
    if (!stagingNaam(Bestand))
        return false;
    const QString lokaal = TempPad + Bestand;
    // If the old copy cannot be removed the download is not started, so a leftover cannot pass for
    // the new file.
    if (Platform::BestandBestaat(lokaal) && !Platform::VerwijderBestand(lokaal))
        return false;
    return FTPClient.Haal(Bestand, lokaal);
}

QString TFTPModule::LijstSpoor(const QStringList& map) const
{
    if (DataPad.isEmpty())
        return {};
    // The newline keeps server and folder apart in the key. Hashing gives a name of fixed length
    // without characters a path cannot hold: 64 hex digits, cut to 32.
    const QByteArray sleutel = (FTPClient.Server() + QLatin1Char('\n') + map.join(QLatin1Char('/'))).toUtf8();
    const QByteArray naam = QCryptographicHash::hash(sleutel, QCryptographicHash::Sha256).toHex().left(32);
    return DataPad + QStringLiteral("\\KVQLijstSporen\\") + QString::fromLatin1(naam) +
           QStringLiteral(".spoor");
}

QString TFTPModule::GeefFTPAdres()
{
    QString basis = TInstellingen().LeesTekst(kSectieAlgemeen, kSleutelIPHelper, QString()).trimmed();
    if (basis.isEmpty())
        return QString();
    if (!basis.contains(QLatin1String("://")))
        basis.prepend(QStringLiteral("http://"));
    // Trailing slashes go so that exactly one stands before the page name: "host/" and "host" lead
    // to the same page.
    while (basis.endsWith(QLatin1Char('/')))
        basis.chop(1);
    QByteArray inhoud;
    QString fout;
    if (!Platform::HaalWebPagina(basis + QStringLiteral("/IPHelper.html"), FTPClient.AntwoordTijd(), inhoud,
                                 fout))
        return QString();
    return FTPAdresUitPagina(inhoud);
}
