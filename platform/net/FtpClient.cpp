#include "FtpClient.h"

#include "CurlBasis.h"
#include "platform/Stations.h"

#include <QFile>
#include <QTimeZone>
#include <QUrl>

#include <cctype>
#include <netinet/in.h>
#include <sys/socket.h>

namespace Platform {

namespace {

size_t naarBuffer(char* data, size_t grootte, size_t aantal, void* doel)
{
    static_cast<QByteArray*>(doel)->append(data, static_cast<qsizetype>(grootte * aantal));
    return grootte * aantal;
}

size_t naarBestand(char* data, size_t grootte, size_t aantal, void* doel)
{
    const qint64 n = static_cast<qint64>(grootte * aantal);
    return static_cast<QFile*>(doel)->write(data, n) == n ? grootte * aantal : 0;
}

size_t uitBestand(char* data, size_t grootte, size_t aantal, void* bron)
{
    const qint64 n = static_cast<QFile*>(bron)->read(data, static_cast<qint64>(grootte * aantal));
    return n < 0 ? CURL_READFUNC_ABORT : static_cast<size_t>(n);
}

QByteArray codeer(const QString& naam)
{
    return QUrl::toPercentEncoding(naam);
}

} // namespace

struct FtpTerugroep
{
    static curl_socket_t openSocket(void* client, curlsocktype soort, curl_sockaddr* adres);
};

FtpClient::FtpClient()
{
    static_assert(sizeof(m_detail) >= CURL_ERROR_SIZE);
}

FtpClient::~FtpClient()
{
    Verbreek();
}

curl_socket_t FtpTerugroep::openSocket(void* client, curlsocktype, curl_sockaddr* adres)
{
    // libcurl opens a fresh control connection by itself when the old one died. That would log
    // in again behind the caller's back and make every later operation wait for a server that is
    // gone, so outside Verbind only the listening socket of an active data connection (which
    // libcurl opens on port 0) is allowed.
    auto* zelf = static_cast<FtpClient*>(client);
    if (!zelf->m_magVerbinden) {
        quint16 poort = 1;
        if (adres->family == AF_INET && adres->addrlen >= sizeof(sockaddr_in))
            poort = reinterpret_cast<const sockaddr_in*>(&adres->addr)->sin_port;
        else if (adres->family == AF_INET6 && adres->addrlen >= sizeof(sockaddr_in6))
            poort = reinterpret_cast<const sockaddr_in6*>(&adres->addr)->sin6_port;
        if (poort != 0) {
            zelf->m_verbonden = false;
            return CURL_SOCKET_BAD;
        }
    }
    return socket(adres->family, adres->socktype, adres->protocol);
}

QByteArray FtpClient::url(const QStringList& map, const QString& bestand) const
{
    QByteArray u = "ftp://" + m_host.toUtf8() + ':' + QByteArray::number(m_poort) + '/';
    for (const QString& deel : map)
        u += codeer(deel) + '/';
    if (!bestand.isEmpty())
        u += codeer(bestand);
    return u;
}

bool FtpClient::naamGoed(const QString& naam)
{
    if (FtpNaamBruikbaar(naam))
        return true;
    m_fout = QStringLiteral("Ongeldige naam voor de FTP server: \"%1\"").arg(naam);
    return false;
}

bool FtpClient::nieuwVerzoek(const QStringList& map, const QString& bestand)
{
    m_antwoord = 0;
    m_antwoordTekst.clear();
    if (!Verbonden()) {
        m_fout = QStringLiteral("Er is geen verbinding met de FTP server.");
        return false;
    }
    // A reset clears every option but keeps the open connection and the folder libcurl is in.
    curl_easy_reset(m_curl);
    curl_slist_free_all(m_opdrachten);
    m_opdrachten = nullptr;
    m_koppen.clear();
    m_detail[0] = 0;
    m_url = url(map, bestand);

    const long tijd = m_antwoordTijd;
    curl_easy_setopt(m_curl, CURLOPT_URL, m_url.constData());
    curl_easy_setopt(m_curl, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(m_curl, CURLOPT_USERNAME, m_login.constData());
    curl_easy_setopt(m_curl, CURLOPT_PASSWORD, m_wachtwoord.constData());
    curl_easy_setopt(m_curl, CURLOPT_ERRORBUFFER, m_detail);
    curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_curl, CURLOPT_IPRESOLVE, CURL_IPRESOLVE_V4);
    curl_easy_setopt(m_curl, CURLOPT_FTPPORT, "-");
    curl_easy_setopt(m_curl, CURLOPT_FTP_USE_EPRT, 0L);
    curl_easy_setopt(m_curl, CURLOPT_TRANSFERTEXT, 0L);
    curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT, tijd);
    curl_easy_setopt(m_curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, tijd);
    curl_easy_setopt(m_curl, CURLOPT_ACCEPTTIMEOUT_MS, tijd * 1000);
    // A data connection that stops moving counts as a reply that does not come.
    curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_TIME, tijd);
    curl_easy_setopt(m_curl, CURLOPT_OPENSOCKETFUNCTION, &FtpTerugroep::openSocket);
    curl_easy_setopt(m_curl, CURLOPT_OPENSOCKETDATA, this);
    curl_easy_setopt(m_curl, CURLOPT_HEADERFUNCTION, naarBuffer);
    curl_easy_setopt(m_curl, CURLOPT_HEADERDATA, &m_koppen);
    return true;
}

void FtpClient::leesAntwoord()
{
    // Every server reply of the request passes the header callback; the last final line
    // ("ddd text") is the reply to the last command sent.
    const QList<QByteArray> regels = m_koppen.split('\n');
    for (qsizetype i = regels.size() - 1; i >= 0; --i) {
        const QByteArray regel = regels.at(i).trimmed();
        if (regel.size() >= 3 && std::isdigit(static_cast<unsigned char>(regel[0])) &&
            std::isdigit(static_cast<unsigned char>(regel[1])) &&
            std::isdigit(static_cast<unsigned char>(regel[2])) && (regel.size() == 3 || regel[3] == ' ')) {
            m_antwoord = regel.left(3).toInt();
            m_antwoordTekst = QString::fromUtf8(regel);
            return;
        }
    }
}

bool FtpClient::voerUit()
{
    const CURLcode rc = curl_easy_perform(m_curl);
    leesAntwoord();
    if (rc != CURLE_OK)
        m_fout =
            CurlFoutTekst(rc, m_detail, m_host + QLatin1Char(':') + QString::number(m_poort), m_antwoord);
    curl_socket_t sok = CURL_SOCKET_BAD;
    if (curl_easy_getinfo(m_curl, CURLINFO_ACTIVESOCKET, &sok) != CURLE_OK || sok == CURL_SOCKET_BAD)
        m_verbonden = false; // libcurl closed the control connection: it is gone for good
    return rc == CURLE_OK;
}

bool FtpClient::commando(const QByteArray& opdracht)
{
    if (!nieuwVerzoek(m_map))
        return false;
    // After the request's own folder change (a QUOTE command would run before it). The leading
    // "*" keeps a refusal from counting as a failed request, which would close the connection;
    // the reply code decides instead.
    m_opdrachten = curl_slist_append(nullptr, QByteArray('*' + opdracht).constData());
    curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(m_curl, CURLOPT_POSTQUOTE, m_opdrachten);
    if (!voerUit())
        return false;
    if (m_antwoord >= 200 && m_antwoord < 300)
        return true;
    m_fout = m_antwoordTekst.isEmpty() ? QStringLiteral("Geen antwoord van de FTP server.") : m_antwoordTekst;
    return false;
}

bool FtpClient::Verbind(const QString& host, quint16 poort, const QString& login, const QString& wachtwoord)
{
    Verbreek();
    ZorgVoorCurl();
    m_curl = curl_easy_init();
    if (!m_curl) {
        m_fout = QStringLiteral("libcurl kon niet worden gestart");
        return false;
    }
    m_host = host;
    m_poort = poort;
    m_login = login.toUtf8();
    m_wachtwoord = wachtwoord.toUtf8();
    m_map.clear();
    m_lijst = Lijst::ListA;
    m_verbonden = true;
    m_magVerbinden = true;
    nieuwVerzoek({});
    // Logging in is the request; FEAT tells whether the server lists with MLSD.
    m_opdrachten = curl_slist_append(nullptr, "*FEAT");
    curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(m_curl, CURLOPT_QUOTE, m_opdrachten);
    const bool gelukt = voerUit();
    m_magVerbinden = false;
    if (!gelukt) {
        const QString fout = m_fout;
        Verbreek();
        m_fout = fout;
        return false;
    }
    for (const QByteArray& regel : m_koppen.split('\n')) {
        if (regel.startsWith(' ') && regel.trimmed().toUpper().startsWith("MLST"))
            m_lijst = Lijst::Mlsd;
    }
    return true;
}

void FtpClient::Verbreek()
{
    if (!m_curl)
        return;
    if (m_verbonden && nieuwVerzoek(m_map)) {
        // Said here, where the reply timeout holds; libcurl's own QUIT at clean-up would wait
        // for its default time on a server that stopped answering.
        m_opdrachten = curl_slist_append(nullptr, "*QUIT");
        curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(m_curl, CURLOPT_POSTQUOTE, m_opdrachten);
        curl_easy_perform(m_curl);
        curl_socket_t sok = CURL_SOCKET_BAD;
        if (curl_easy_getinfo(m_curl, CURLINFO_ACTIVESOCKET, &sok) == CURLE_OK && sok != CURL_SOCKET_BAD)
            shutdown(sok, SHUT_RDWR);
    }
    curl_easy_cleanup(m_curl);
    m_curl = nullptr;
    curl_slist_free_all(m_opdrachten);
    m_opdrachten = nullptr;
    m_verbonden = false;
    m_map.clear();
    m_wachtwoord.fill('\0');
    m_wachtwoord.clear();
}

bool FtpClient::WijzigMap(const QString& naam)
{
    if (!naamGoed(naam))
        return false;
    QStringList nieuw = m_map;
    nieuw.append(naam);
    // A request on the folder itself: libcurl changes into it and transfers nothing.
    if (!nieuwVerzoek(nieuw))
        return false;
    curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
    if (!voerUit())
        return false;
    m_map = nieuw;
    return true;
}

bool FtpClient::MapOmhoog()
{
    if (m_map.isEmpty()) {
        m_fout = QStringLiteral("De aanmeldmap op de FTP server heeft geen bovenliggende map.");
        return false;
    }
    QStringList nieuw = m_map;
    nieuw.removeLast();
    if (!nieuwVerzoek(nieuw))
        return false;
    curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
    if (!voerUit())
        return false;
    m_map = nieuw;
    return true;
}

bool FtpClient::lijstOpdracht(const char* opdracht, QByteArray& lijst)
{
    lijst.clear();
    if (!nieuwVerzoek(m_map))
        return false;
    curl_easy_setopt(m_curl, CURLOPT_CUSTOMREQUEST, opdracht);
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, naarBuffer);
    curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &lijst);
    return voerUit();
}

bool FtpClient::LeesMap(QList<FtpItem>& items)
{
    items.clear();
    QByteArray lijst;
    if (m_lijst == Lijst::Mlsd) {
        if (lijstOpdracht("MLSD", lijst)) {
            items = LeesFtpLijst(lijst, true);
            return true;
        }
        // A server that announced MLSD but does not know it after all: LIST from now on.
        if (!Verbonden() || (m_antwoord != 500 && m_antwoord != 502))
            return false;
        m_lijst = Lijst::ListA;
    }
    if (m_lijst == Lijst::ListA) {
        if (lijstOpdracht("LIST -a", lijst)) {
            items = LeesFtpLijst(lijst, false);
            return true;
        }
        if (!Verbonden() || m_antwoord < 500 || m_antwoord >= 600)
            return false;
        // Refused: asked once more without "-a". Only when that works is the server taken for one
        // that knows no options; a folder refused for another reason must not switch the hidden
        // entries off for the rest of the connection, and keeps the refusal of "LIST -a".
        const QString fout = m_fout;
        const int antwoord = m_antwoord;
        const QString antwoordTekst = m_antwoordTekst;
        if (!lijstOpdracht("LIST", lijst)) {
            if (Verbonden()) {
                m_fout = fout;
                m_antwoord = antwoord;
                m_antwoordTekst = antwoordTekst;
            }
            return false;
        }
        m_lijst = Lijst::List;
        items = LeesFtpLijst(lijst, false);
        return true;
    }
    if (!lijstOpdracht("LIST", lijst))
        return false;
    items = LeesFtpLijst(lijst, false);
    return true;
}

QString FtpClient::Reden() const
{
    if (m_antwoord >= 400 && !m_antwoordTekst.isEmpty() && !m_fout.contains(m_antwoordTekst))
        return m_fout + QStringLiteral(": ") + m_antwoordTekst;
    return m_fout;
}

QDateTime FtpClient::WijzigingsDatum(const QString& naam)
{
    // MDTM as a command of its own: libcurl's file-time request would also ask SIZE and write its
    // answers as header lines into the data.
    if (!naamGoed(naam) || !commando("MDTM " + naam.toUtf8()) || m_antwoord != 213)
        return QDateTime();
    const QDateTime tijd = LeesMdtmDatum(m_antwoordTekst);
    if (!tijd.isValid())
        m_fout = QStringLiteral("Onleesbare datum van de FTP server: ") + m_antwoordTekst;
    return tijd;
}

bool FtpClient::MaakMap(const QString& naam)
{
    return naamGoed(naam) && commando("MKD " + naam.toUtf8());
}

bool FtpClient::VerwijderMap(const QString& naam)
{
    return naamGoed(naam) && commando("RMD " + naam.toUtf8());
}

bool FtpClient::VerwijderBestand(const QString& naam)
{
    return naamGoed(naam) && commando("DELE " + naam.toUtf8());
}

bool FtpClient::Verstuur(const QString& lokaal, const QString& naam)
{
    if (!naamGoed(naam))
        return false;
    QFile bron(NaarNatief(lokaal));
    if (!bron.open(QIODevice::ReadOnly)) {
        m_fout = QStringLiteral("Het bestand %1 kan niet worden gelezen: %2").arg(lokaal, bron.errorString());
        return false;
    }
    if (!nieuwVerzoek(m_map, naam))
        return false;
    // STOR from the first byte: no resume, no append.
    curl_easy_setopt(m_curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(m_curl, CURLOPT_APPEND, 0L);
    curl_easy_setopt(m_curl, CURLOPT_READFUNCTION, uitBestand);
    curl_easy_setopt(m_curl, CURLOPT_READDATA, &bron);
    curl_easy_setopt(m_curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(bron.size()));
    return voerUit();
}

bool FtpClient::Haal(const QString& naam, const QString& lokaal)
{
    if (!naamGoed(naam))
        return false;
    QFile doel(NaarNatief(lokaal));
    if (!doel.open(QIODevice::WriteOnly | QIODevice::Truncate,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        m_fout =
            QStringLiteral("Het bestand %1 kan niet worden geschreven: %2").arg(lokaal, doel.errorString());
        return false;
    }
    bool gelukt = nieuwVerzoek(m_map, naam);
    if (gelukt) {
        curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, naarBestand);
        curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &doel);
        // No SIZE before RETR: a round trip per file that tells nothing the transfer's own end
        // and the archive's checks do not.
        curl_easy_setopt(m_curl, CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
        gelukt = voerUit();
    }
    if (gelukt && !doel.flush()) {
        m_fout =
            QStringLiteral("Het bestand %1 kan niet worden geschreven: %2").arg(lokaal, doel.errorString());
        gelukt = false;
    }
    doel.close();
    if (!gelukt)
        doel.remove();
    return gelukt;
}

} // namespace Platform
