#include "VerzendLogMail.h"

#include "LogMailBericht.h"
#include "TMailGegevens.h"
#include "common/Versleuteling.h"
#include "platform/net/CurlBasis.h"

#include <QSysInfo>
#include <QUrl>

#include <curl/curl.h>

#include <cctype>
#include <cstring>
#include <memory>

namespace {

// Seconds. curl counts greeting, EHLO, STARTTLS and log-in as part of connecting, and servers may
// hold back their greeting for a while; the whole send is bounded so an unattended run ends.
constexpr long kVerbindTijd = 120;
constexpr long kAntwoordTijd = 120;
constexpr long kTotaleTijd = 300;

struct Leesstand
{
    const QByteArray* bericht = nullptr;
    qsizetype positie = 0;
};

size_t leesBericht(char* buffer, size_t grootte, size_t aantal, void* gebruiker)
{
    auto* stand = static_cast<Leesstand*>(gebruiker);
    const qsizetype rest = stand->bericht->size() - stand->positie;
    const qsizetype stuk = qMin<qsizetype>(rest, static_cast<qsizetype>(grootte * aantal));
    std::memcpy(buffer, stand->bericht->constData() + stand->positie, static_cast<size_t>(stuk));
    stand->positie += stuk;
    return static_cast<size_t>(stuk);
}

// Watches the server's replies for the STARTTLS capability. Our own commands are never looked at:
// they carry the log-in.
int volgServer(CURL*, curl_infotype soort, char* data, size_t grootte, void* gebruiker)
{
    if (soort != CURLINFO_HEADER_IN)
        return 0;
    for (const QByteArray& ruw : QByteArray(data, static_cast<qsizetype>(grootte)).split('\n')) {
        const QByteArray regel = ruw.trimmed().toUpper();
        if (regel.size() > 4 && regel.startsWith("250") && regel.mid(4) == "STARTTLS")
            *static_cast<bool*>(gebruiker) = true;
    }
    return 0;
}

// A header or envelope address that could break the SMTP command it goes into.
bool adresVeilig(const QString& adres)
{
    for (const QChar c : adres)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c == QLatin1Char('<') || c == QLatin1Char('>'))
            return false;
    return true;
}

// The host as it may stand in the URL: a name (IDN to ACE) or an IPv6 address in brackets;
// anything that could add a user, path or port is refused (empty result).
QByteArray urlHost(const QString& host)
{
    QString h = host.trimmed();
    if (h.startsWith(QLatin1Char('[')) && h.endsWith(QLatin1Char(']')))
        h = h.mid(1, h.size() - 2);
    if (h.isEmpty())
        return {};
    if (h.contains(QLatin1Char(':'))) {
        for (const QChar c : h) {
            const char16_t u = c.unicode();
            if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F') || u == ':' ||
                  u == '.'))
                return {};
        }
        return '[' + h.toLatin1() + ']';
    }
    const QByteArray ace = QUrl::toAce(h);
    if (ace.isEmpty())
        return {};
    for (const char c : ace)
        if (!isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_')
            return {};
    return ace;
}

// The EHLO greeting names this machine; curl would otherwise say "localhost".
QByteArray ehloNaam()
{
    QByteArray naam;
    for (const char c : QUrl::toAce(QSysInfo::machineHostName()))
        if (isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-')
            naam += c;
    return naam;
}

struct CurlVrijgave
{
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct LijstVrijgave
{
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

struct Poging
{
    CURLcode code = CURLE_OK;
    bool starttlsAangeboden = false;
    QString fout;
};

// server (host:port) names the peer in the reason of a failure.
Poging verzend(const TMailGegevens& g, const QByteArray& url, curl_usessl tls, const QByteArray& bericht,
               const QString& server)
{
    Poging p;
    std::unique_ptr<CURL, CurlVrijgave> curl(curl_easy_init());
    if (!curl) {
        p.code = CURLE_FAILED_INIT;
        p.fout = QStringLiteral("curl kon niet worden gestart");
        return p;
    }
    CURL* c = curl.get();
    char foutBuffer[CURL_ERROR_SIZE] = {};

    curl_slist* ruw = nullptr;
    for (const TMailGegevens::Ontvanger& o : g.ontvangers) {
        curl_slist* nieuw = curl_slist_append(ruw, ('<' + o.adres.toUtf8() + '>').constData());
        if (!nieuw) {
            curl_slist_free_all(ruw);
            p.code = CURLE_OUT_OF_MEMORY;
            return p;
        }
        ruw = nieuw;
    }
    std::unique_ptr<curl_slist, LijstVrijgave> ontvangers(ruw);

    Leesstand stand{&bericht, 0};
    const QByteArray van = '<' + g.adres.toUtf8() + '>';
    const QByteArray login = g.login.toUtf8();
    const QByteArray wachtwoord = g.wachtwoord.toUtf8();

    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, foutBuffer);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(tls));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, kVerbindTijd);
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, kAntwoordTijd);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, kTotaleTijd);
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, van.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, ontvangers.get());
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, leesBericht);
    curl_easy_setopt(c, CURLOPT_READDATA, &stand);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(bericht.size()));
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, volgServer);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &p.starttlsAangeboden);
    if (g.aanmelden) {
        curl_easy_setopt(c, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
        curl_easy_setopt(c, CURLOPT_USERNAME, login.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, wachtwoord.constData());
    }

    p.code = curl_easy_perform(c);
    if (p.code != CURLE_OK)
        p.fout = Platform::CurlFoutTekst(p.code, foutBuffer, server);
    return p;
}

bool meld(QString* foutmelding, const QString& tekst)
{
    if (foutmelding)
        *foutmelding = tekst;
    return false;
}

} // namespace

bool VerzendLogMail(const QStringList& tekst, QString* foutmelding)
{
    Platform::ZorgVoorCurl();
    const TMailGegevens g = TMailGegevens::Lees();
    // curl would send nothing and still report success.
    if (g.ontvangers.isEmpty())
        return meld(foutmelding, QStringLiteral("geen ontvangers"));
    if (!adresVeilig(g.adres))
        return meld(foutmelding, QStringLiteral("ongeldig adres afzender"));
    for (const TMailGegevens::Ontvanger& o : g.ontvangers)
        if (o.adres.isEmpty() || !adresVeilig(o.adres))
            return meld(foutmelding, QStringLiteral("ongeldig adres ontvanger"));
    const QByteArray host = urlHost(g.host);
    if (host.isEmpty())
        return meld(foutmelding, QStringLiteral("ongeldige SMTP server"));
    if (g.poort < 1 || g.poort > 65535)
        return meld(foutmelding, QStringLiteral("ongeldige poort"));

    const bool directTls = g.poort == 465;
    const QByteArray url =
        (directTls ? "smtps://" : "smtp://") + host + ':' + QByteArray::number(g.poort) + '/' + ehloNaam();
    const QByteArray bericht = LogMailBericht(g, tekst);
    const QString server = QString::fromLatin1(host) + QLatin1Char(':') + QString::number(g.poort);

    // TLS is demanded; CURLUSESSL_TRY would carry on in plain text (log-in included) when a
    // server offers STARTTLS and then refuses it. Only a server that offers no TLS at all gets a
    // second, plain attempt (nothing was sent in the first one), and only where the settings allow
    // plain text and the server never offered STARTTLS before: a party on the path strips the
    // offer from the EHLO reply to read the log-in.
    const QString login = g.aanmelden ? g.login : QString();
    using Versleuteling::Verbinding;
    Poging p = verzend(g, url, CURLUSESSL_ALL, bericht, server);
    if (p.code == CURLE_OK) {
        Versleuteling::Onthoud(Verbinding::EMail, login, QString::fromLatin1(host),
                               static_cast<quint16>(g.poort));
        return true;
    }
    if (!directTls && !p.starttlsAangeboden &&
        (p.code == CURLE_USE_SSL_FAILED || p.code == CURLE_REMOTE_ACCESS_DENIED)) {
        if (Versleuteling::Onthouden(Verbinding::EMail, login, QString::fromLatin1(host),
                                     static_cast<quint16>(g.poort)))
            return meld(
                foutmelding,
                QStringLiteral("de SMTP server %1 gaf eerder een versleutelde verbinding (STARTTLS) en "
                               "biedt die nu niet aan; het verslag is niet onversleuteld verzonden, want "
                               "iemand tussen deze computer en de server kan de versleuteling hebben "
                               "weggehaald om het wachtwoord en het verslag te lezen. Is de server bewust "
                               "vervangen door een zonder versleuteling, zet dan bij de instellingen van "
                               "de e-mail het vinkje \"Alleen versleuteld verzenden\" aan en weer uit")
                    .arg(server));
        if (Versleuteling::Verplicht(Verbinding::EMail))
            return meld(foutmelding,
                        QStringLiteral("de SMTP server %1 biedt geen versleutelde verbinding "
                                       "(STARTTLS) aan, en de instelling \"%2\" stelt die verplicht")
                            .arg(server, kSleutelEMailVersleuteling));
        p = verzend(g, url, CURLUSESSL_NONE, bericht, server);
    }
    if (p.code != CURLE_OK)
        return meld(foutmelding, p.fout);
    return true;
}
