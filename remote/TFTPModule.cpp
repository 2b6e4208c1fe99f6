#include "TFTPModule.h"

#include "FTPAdres.h"
#include "common/KVQVars.h"
#include "common/TInstellingen.h"
#include "platform/Bestanden.h"
#include "platform/TekstCodering.h"
#include "platform/net/HttpOphalen.h"

namespace {

const QString kGeenAdres = QStringLiteral(
    "Kan momenteel geen verbinding maken met de FTP server. Het adres kan niet bepaald worden.");
const QString kMelding = QStringLiteral("Kan momenteel geen verbinding maken met de FTP server. Melding: ");

// A lookup that keeps naming new addresses that fail must end somewhere.
constexpr int kMaxPogingen = 3;

} // namespace

void TFTPModule::ZetAntwoordTijd(int seconden)
{
    FTPClient.ZetAntwoordTijd(seconden);
}

bool TFTPModule::verbind(const QString& adres)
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
    FTPClient.ZetVastCertificaat(vast);
    if (FTPClient.Verbind(host, poort, FTPLoginNaam, FTPLoginWachtwoord))
        return true;
    Foutmelding = kMelding + FTPClient.Fout();
    TlsFout = FTPClient.TlsMislukt() ? FTPClient.Fout() : QString();
    return false;
}

bool TFTPModule::MaakFTPVerbinding()
{
    Foutmelding.clear();
    TlsFout.clear();
    QString adres = TInstellingen().LeesTekst(kSectieAlgemeen, kSleutelFTPAdres, QString());
    if (adres.isEmpty())
        adres = GeefFTPAdres(); // used, not stored
    if (adres.isEmpty()) {
        Foutmelding = kGeenAdres;
        return false;
    }
    bool geleerd = false;
    for (int poging = 1;; ++poging) {
        if (verbind(adres)) {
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
        if (nieuw.isEmpty() || nieuw == adres)
            return false;
        adres = nieuw;
        geleerd = true;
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
    const QString lokaal = TempPad + Bestand;
    const bool gelukt = FTPClient.Verstuur(lokaal, Bestand);
    Platform::VerwijderBestand(lokaal);
    return gelukt;
}

bool TFTPModule::FTPDelPutFile(const QString& Bestand)
{
    if (!stagingNaam(Bestand))
        return false;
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
    if (Platform::BestandBestaat(lokaal) && !Platform::VerwijderBestand(lokaal))
        return false;
    return FTPClient.Haal(Bestand, lokaal);
}

QString TFTPModule::GeefFTPAdres()
{
    QString basis = TInstellingen().LeesTekst(kSectieAlgemeen, kSleutelIPHelper, QString()).trimmed();
    if (basis.isEmpty())
        return QString();
    if (!basis.contains(QLatin1String("://")))
        basis.prepend(QStringLiteral("http://"));
    while (basis.endsWith(QLatin1Char('/')))
        basis.chop(1);
    QByteArray inhoud;
    QString fout;
    if (!Platform::HaalWebPagina(basis + QStringLiteral("/IPHelper.html"), FTPClient.AntwoordTijd(), inhoud,
                                 fout))
        return QString();
    return FTPAdresUitPagina(inhoud);
}
