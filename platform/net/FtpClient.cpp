#include "FtpClient.h"

#include "CurlBasis.h"
#include "platform/Bestanden.h"
#include "platform/Stations.h"

#include <QFile>
#include <QRegularExpression>
#include <QTimeZone>
#include <QUrl>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Platform {

namespace {

size_t naarBuffer(char* data, size_t grootte, size_t aantal, void* doel)
{
    static_cast<QByteArray*>(doel)->append(data, static_cast<qsizetype>(grootte * aantal));
    return grootte * aantal;
}

// A transfer's local file and who is told its bytes. The file is read and written through its
// descriptor, unbuffered, so a failure's errno is the one the system gave; libcurl only learns
// that the transfer stopped.
struct Overdracht
{
    QFile& bestand;
    const std::function<void(qint64)>& onderweg;
    int fout = 0;
};

size_t naarBestand(char* data, size_t grootte, size_t aantal, void* doel)
{
    auto* o = static_cast<Overdracht*>(doel);
    const size_t n = grootte * aantal;
    for (size_t gedaan = 0; gedaan < n;) {
        const ssize_t r = ::write(o->bestand.handle(), data + gedaan, n - gedaan);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0) {
            o->fout = r < 0 ? errno : ENOSPC;
            return 0;
        }
        gedaan += static_cast<size_t>(r);
    }
    if (o->onderweg)
        o->onderweg(static_cast<qint64>(n));
    return n;
}

size_t uitBestand(char* data, size_t grootte, size_t aantal, void* bron)
{
    auto* o = static_cast<Overdracht*>(bron);
    ssize_t n;
    do
        n = ::read(o->bestand.handle(), data, grootte * aantal);
    while (n < 0 && errno == EINTR);
    if (n < 0) {
        o->fout = errno;
        return CURL_READFUNC_ABORT;
    }
    if (o->onderweg && n > 0)
        o->onderweg(n);
    return static_cast<size_t>(n);
}

QByteArray codeer(const QString& naam)
{
    return QUrl::toPercentEncoding(naam);
}

// The certificate check hooks into OpenSSL's context; it is only handed one when libcurl runs on
// the OpenSSL this program links.
bool CurlOpOpenSsl()
{
    static const bool ja = [] {
        const curl_version_info_data* v = curl_version_info(CURLVERSION_NOW);
        return v && v->ssl_version && std::strncmp(v->ssl_version, "OpenSSL/", 8) == 0;
    }();
    return ja;
}

bool IsTlsFout(CURLcode code)
{
    switch (code) {
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_CRL_BADFILE:
        return true;
    default:
        return false;
    }
}

bool IsAntwoordRegel(const char* data, size_t lengte)
{
    return lengte >= 4 && std::isdigit(static_cast<unsigned char>(data[0])) &&
           std::isdigit(static_cast<unsigned char>(data[1])) &&
           std::isdigit(static_cast<unsigned char>(data[2])) && data[3] == ' ';
}

} // namespace

struct FtpTerugroep
{
    static curl_socket_t openSocket(void* client, curlsocktype soort, curl_sockaddr* adres);
    static int sluitSocket(void* client, curl_socket_t sok);
    static CURLcode sslContext(CURL* curl, void* context, void* client);
    static int controleer(X509_STORE_CTX* keten, void* client);
    static int volg(CURL* curl, curl_infotype soort, char* data, size_t lengte, void* client);
};

CURLcode FtpTerugroep::sslContext(CURL*, void* context, void* client)
{
    SSL_CTX_set_cert_verify_callback(static_cast<SSL_CTX*>(context), &FtpTerugroep::controleer, client);
    return CURLE_OK;
}

int FtpTerugroep::controleer(X509_STORE_CTX* keten, void* client)
{
    // In place of OpenSSL's own chain check, which it still does without a pin: the certificate's
    // fingerprint and the verdict are kept for the reason of a refusal. The host name is libcurl's
    // check, after this one.
    auto* zelf = static_cast<FtpClient*>(client);
    X509* certificaat = X509_STORE_CTX_get0_cert(keten);
    unsigned char vingerafdruk[EVP_MAX_MD_SIZE];
    unsigned int lengte = 0;
    if (!certificaat || !X509_digest(certificaat, EVP_sha256(), vingerafdruk, &lengte)) {
        zelf->m_certificaatFout = X509_V_ERR_UNSPECIFIED;
        X509_STORE_CTX_set_error(keten, X509_V_ERR_UNSPECIFIED);
        return 0;
    }
    zelf->m_gezien = QByteArray(reinterpret_cast<const char*>(vingerafdruk), static_cast<qsizetype>(lengte));
    if (!zelf->m_vast.isEmpty()) {
        zelf->m_certificaatFout = zelf->m_gezien == zelf->m_vast ? X509_V_OK : X509_V_ERR_CERT_REJECTED;
    } else {
        if (X509_verify_cert(keten) > 0) {
            zelf->m_certificaatFout = X509_V_OK;
        } else {
            zelf->m_certificaatFout = X509_STORE_CTX_get_error(keten);
            if (zelf->m_certificaatFout == X509_V_OK)
                zelf->m_certificaatFout = X509_V_ERR_UNSPECIFIED;
        }
    }
    if (zelf->m_certificaatFout == X509_V_OK)
        return 1;
    X509_STORE_CTX_set_error(keten, zelf->m_certificaatFout);
    return 0;
}

int FtpTerugroep::volg(CURL*, curl_infotype soort, char* data, size_t lengte, void* client)
{
    // Whether the log-in went over TLS, from the replies to AUTH and PROT.
    auto* zelf = static_cast<FtpClient*>(client);
    if (soort == CURLINFO_HEADER_OUT) {
        // The verb only: the argument of PASS is the password.
        zelf->m_opdracht = QByteArray(data, static_cast<qsizetype>(std::min<size_t>(lengte, 4))).toUpper();
    } else if (soort == CURLINFO_HEADER_IN && IsAntwoordRegel(data, lengte)) {
        const int code = (data[0] - '0') * 100 + (data[1] - '0') * 10 + (data[2] - '0');
        if (zelf->m_opdracht == "AUTH" && (code == 234 || code == 334))
            zelf->m_authAanvaard = true;
        else if (zelf->m_opdracht == "PROT")
            zelf->m_protAntwoord = code;
    }
    return 0;
}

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
    // Over TLS (or with passive ones asked for) the data connections are passive, so connections
    // to the server's data ports are allowed then, but never one to its control port.
    auto* zelf = static_cast<FtpClient*>(client);
    if (!zelf->m_magVerbinden) {
        quint16 poort = 1;
        if (adres->family == AF_INET && adres->addrlen >= sizeof(sockaddr_in))
            poort = ntohs(reinterpret_cast<const sockaddr_in*>(&adres->addr)->sin_port);
        else if (adres->family == AF_INET6 && adres->addrlen >= sizeof(sockaddr_in6))
            poort = ntohs(reinterpret_cast<const sockaddr_in6*>(&adres->addr)->sin6_port);
        if (poort != 0 && (!(zelf->m_beveiligd || zelf->m_passief) || poort == zelf->m_poort)) {
            zelf->m_verbonden = false;
            return CURL_SOCKET_BAD;
        }
    }
    return socket(adres->family, adres->socktype, adres->protocol);
}

int FtpTerugroep::sluitSocket(void*, curl_socket_t sok)
{
    // A TLS 1.3 server sends its session tickets after the handshake, and an upload never reads
    // them. A socket closed with data unread resets the connection, and the server may then lose
    // the end of the upload it had not read yet while still answering 226: what waits is read off
    // first, so the close is an orderly one.
    char afval[4096];
    while (recv(sok, afval, sizeof afval, MSG_DONTWAIT) > 0) {
    }
    return close(sok);
}

QByteArray FtpClient::url(const QStringList& map, const QString& bestand) const
{
    QByteArray u = "ftp://" + m_host.toUtf8() + ':' + QByteArray::number(m_poort) + '/' + m_ingang;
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
    // Active data connections, except over TLS: libcurl 7.88 does not secure an active one, and
    // a router cannot rewrite the PORT command on an encrypted control connection either.
    if (!m_beveiligd && !m_passief)
        curl_easy_setopt(m_curl, CURLOPT_FTPPORT, "-");
    curl_easy_setopt(m_curl, CURLOPT_FTP_USE_EPRT, 0L);
    // One CWD with the whole path when the folder changes, not one per level: every command is a
    // round trip to a server behind an office's line.
    curl_easy_setopt(m_curl, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
    curl_easy_setopt(m_curl, CURLOPT_TRANSFERTEXT, 0L);
    curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT, tijd);
    curl_easy_setopt(m_curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, tijd);
    curl_easy_setopt(m_curl, CURLOPT_ACCEPTTIMEOUT_MS, tijd * 1000);
    // A data connection that stops moving counts as a reply that does not come.
    curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_TIME, tijd);
    curl_easy_setopt(m_curl, CURLOPT_OPENSOCKETFUNCTION, &FtpTerugroep::openSocket);
    curl_easy_setopt(m_curl, CURLOPT_OPENSOCKETDATA, this);
    curl_easy_setopt(m_curl, CURLOPT_CLOSESOCKETFUNCTION, &FtpTerugroep::sluitSocket);
    curl_easy_setopt(m_curl, CURLOPT_CLOSESOCKETDATA, this);
    curl_easy_setopt(m_curl, CURLOPT_HEADERFUNCTION, naarBuffer);
    curl_easy_setopt(m_curl, CURLOPT_HEADERDATA, &m_koppen);

    // The same TLS options on every request: libcurl reuses the connection only while they match.
    // TRY asks AUTH TLS before the log-in and goes on in plain text only when the server refuses
    // it; once accepted, a failed handshake or check fails the request.
    m_gezien.clear();
    m_certificaatFout = X509_V_OK;
    const bool vast = !m_vast.isEmpty();
    curl_easy_setopt(m_curl, CURLOPT_USE_SSL,
                     static_cast<long>(vast || m_tlsVerplicht ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    curl_easy_setopt(m_curl, CURLOPT_FTPSSLAUTH, static_cast<long>(CURLFTPAUTH_TLS));
    // TLS 1.2, and 1.3 only with a server that speaks nothing older. Under 1.3 the tickets for
    // resuming the session arrive after the handshake, and libcurl 7.88 never reads those of an
    // upload's data connection: the next data connection may then fail to resume the session,
    // which vsftpd refuses ("522 session reuse required"). The unread tickets are drained when a
    // socket is closed (sluitSocket), or the close would reset the connection.
    curl_easy_setopt(
        m_curl, CURLOPT_SSLVERSION,
        static_cast<long>(CURL_SSLVERSION_TLSv1_2) |
            static_cast<long>(m_tls13 ? CURL_SSLVERSION_MAX_DEFAULT : CURL_SSLVERSION_MAX_TLSv1_2));
    curl_easy_setopt(m_curl, CURLOPT_SSL_VERIFYPEER, 1L);
    if (vast) {
        // Only the pin counts: no CA vouches for a self-signed certificate, nor does its name
        // have to match the address a NAS box is reached by.
        curl_easy_setopt(m_curl, CURLOPT_SSL_VERIFYHOST, 0L);
        curl_easy_setopt(m_curl, CURLOPT_CAINFO, nullptr);
        curl_easy_setopt(m_curl, CURLOPT_CAPATH, nullptr);
    } else {
        curl_easy_setopt(m_curl, CURLOPT_SSL_VERIFYHOST, 2L);
        // OpenSSL's own variables for the system's CAs, which libcurl leaves to its built-in
        // bundle otherwise.
        const QByteArray caBestand = qgetenv("SSL_CERT_FILE");
        const QByteArray caMap = qgetenv("SSL_CERT_DIR");
        if (!caBestand.isEmpty())
            curl_easy_setopt(m_curl, CURLOPT_CAINFO, caBestand.constData());
        if (!caMap.isEmpty())
            curl_easy_setopt(m_curl, CURLOPT_CAPATH, caMap.constData());
    }
    if (CurlOpOpenSsl()) {
        curl_easy_setopt(m_curl, CURLOPT_SSL_CTX_FUNCTION, &FtpTerugroep::sslContext);
        curl_easy_setopt(m_curl, CURLOPT_SSL_CTX_DATA, this);
    }
    return true;
}

void FtpClient::leesAntwoord()
{
    // Every server reply of the request passes the header callback; the last final line
    // ("ddd text") is the reply to the last command sent. A reply of several lines ("ddd-text"
    // before it) says its reason in the first ones, so they are joined.
    const QList<QByteArray> regels = m_koppen.split('\n');
    for (qsizetype i = regels.size() - 1; i >= 0; --i) {
        const QByteArray regel = regels.at(i).trimmed();
        if (regel.size() >= 3 && std::isdigit(static_cast<unsigned char>(regel[0])) &&
            std::isdigit(static_cast<unsigned char>(regel[1])) &&
            std::isdigit(static_cast<unsigned char>(regel[2])) && (regel.size() == 3 || regel[3] == ' ')) {
            m_antwoord = regel.left(3).toInt();
            QByteArrayList delen;
            for (qsizetype j = i - 1; j >= 0; --j) {
                const QByteArray eerder = regels.at(j).trimmed();
                if (!eerder.startsWith(regel.left(3) + '-'))
                    break;
                delen.prepend(eerder.mid(4).trimmed());
            }
            delen.append(regel.mid(4).trimmed());
            delen.removeAll(QByteArray());
            m_antwoordTekst = QString::fromUtf8(regel.left(3) + ' ' + delen.join(" / "));
            return;
        }
    }
}

bool FtpClient::voerUit()
{
    const CURLcode rc = curl_easy_perform(m_curl);
    m_code = rc;
    leesAntwoord();
    if (m_antwoord)
        m_laatsteAntwoord = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now().time_since_epoch())
                                .count();
    if (rc != CURLE_OK)
        m_fout = CurlFoutTekst(rc, m_detail, m_host + QLatin1Char(':') + QString::number(m_poort), m_antwoord,
                               rc == CURLE_PEER_FAILED_VERIFICATION || rc == CURLE_SSL_CONNECT_ERROR
                                   ? certificaatReden(rc)
                                   : QString());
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
    m_tls13 = false;
    if (verbind(host, poort, login, wachtwoord))
        return true;
    if (!m_versieFout)
        return false;
    m_tls13 = true;
    return verbind(host, poort, login, wachtwoord);
}

bool FtpClient::verbind(const QString& host, quint16 poort, const QString& login, const QString& wachtwoord)
{
    Verbreek();
    m_versieFout = false;
    m_ingang.clear();
    m_beveiligd = false;
    m_tlsMislukt = false;
    m_geenTls = false;
    m_tlsVerplicht = m_tlsVerplichtVolgende;
    m_passief = m_passiefVolgende;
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
    m_vast = m_vastCertificaat;
    m_opdracht.clear();
    m_authAanvaard = false;
    m_protAntwoord = 0;
    if (!m_vast.isEmpty() && !CurlOpOpenSsl()) {
        Verbreek();
        m_tlsMislukt = true;
        m_fout = QStringLiteral("een vastgelegd certificaat kan met deze versie van libcurl niet worden "
                                "gecontroleerd");
        return false;
    }
    m_verbonden = true;
    m_magVerbinden = true;
    nieuwVerzoek({});
    // Logging in is the request; FEAT tells whether the server lists with MLSD.
    m_opdrachten = curl_slist_append(nullptr, "*FEAT");
    curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(m_curl, CURLOPT_QUOTE, m_opdrachten);
    curl_easy_setopt(m_curl, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(m_curl, CURLOPT_DEBUGFUNCTION, &FtpTerugroep::volg);
    curl_easy_setopt(m_curl, CURLOPT_DEBUGDATA, this);
    bool gelukt = voerUit();
    m_magVerbinden = false;
    QString fout = m_fout;
    bool tlsFout = !gelukt && IsTlsFout(static_cast<CURLcode>(m_code));
    const bool versieFout = !gelukt && IsTlsVersieFout(static_cast<CURLcode>(m_code), m_detail);
    // AUTH TLS refused where TLS is required: libcurl stops before USER.
    const bool geenTls =
        !gelukt && m_tlsVerplicht && !m_authAanvaard && static_cast<CURLcode>(m_code) == CURLE_USE_SSL_FAILED;
    if (geenTls)
        fout = QStringLiteral("de FTP server biedt geen versleutelde verbinding (TLS) aan");
    // With TRY libcurl carries on with plain data connections when PROT P is refused; a server
    // that took AUTH TLS is not used that way.
    if (gelukt && m_authAanvaard && (m_protAntwoord < 200 || m_protAntwoord >= 300)) {
        gelukt = false;
        tlsFout = true;
        fout = QStringLiteral("de server weigert de beveiliging (TLS) van de gegevensverbindingen");
    }
    if (!gelukt) {
        Verbreek();
        m_fout = fout;
        m_tlsMislukt = tlsFout;
        m_geenTls = geenTls;
        m_versieFout = versieFout;
        return false;
    }
    m_beveiligd = m_authAanvaard;
    // Paths from the log-in folder as absolute ones: libcurl then changes folder with one CWD,
    // where a relative path costs a CWD back to the log-in folder first.
    const char* ingang = nullptr;
    if (curl_easy_getinfo(m_curl, CURLINFO_FTP_ENTRY_PATH, &ingang) == CURLE_OK && ingang &&
        ingang[0] == '/') {
        const QStringList delen = QString::fromUtf8(ingang).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        const bool bruikbaar = std::all_of(delen.cbegin(), delen.cend(),
                                           [](const QString& deel) { return FtpNaamBruikbaar(deel); });
        if (bruikbaar) {
            m_ingang = "%2F";
            for (const QString& deel : delen)
                m_ingang += codeer(deel) + '/';
        }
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
    m_beveiligd = false;
    m_tlsMislukt = false;
    curl_slist_free_all(m_opdrachten);
    m_opdrachten = nullptr;
    m_verbonden = false;
    m_map.clear();
    m_wachtwoord.fill('\0');
    m_wachtwoord.clear();
}

qint64 FtpClient::StilSinds() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
               .count() -
           m_laatsteAntwoord;
}

QString FtpClient::Server() const
{
    return QString::fromUtf8(m_login) + QLatin1Char('@') + m_host.toLower() + QLatin1Char(':') +
           QString::number(m_poort);
}

bool FtpClient::Noop()
{
    return commando("NOOP");
}

bool FtpClient::Hernoem(const QString& van, const QString& naar)
{
    if (!naamGoed(van) || !naamGoed(naar) || !nieuwVerzoek(m_map))
        return false;
    // Both as commands whose refusal the reply code judges (see commando); RNTO after a refused
    // RNFR is refused too, and the first refusal is the reason.
    m_opdrachten = curl_slist_append(nullptr, QByteArray("*RNFR " + van.toUtf8()).constData());
    m_opdrachten = curl_slist_append(m_opdrachten, QByteArray("*RNTO " + naar.toUtf8()).constData());
    curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(m_curl, CURLOPT_POSTQUOTE, m_opdrachten);
    if (!voerUit())
        return false;
    QList<QByteArray> antwoorden;
    for (const QByteArray& ruw : m_koppen.split('\n')) {
        const QByteArray regel = ruw.trimmed();
        if (IsAntwoordRegel(regel.constData(), static_cast<size_t>(regel.size())) || regel.size() == 3)
            antwoorden.append(regel);
    }
    if (antwoorden.size() >= 2 && !antwoorden.at(antwoorden.size() - 2).startsWith("350")) {
        const QByteArray& rnfr = antwoorden.at(antwoorden.size() - 2);
        m_antwoord = rnfr.left(3).toInt();
        m_antwoordTekst = QString::fromUtf8(rnfr);
    }
    if (m_antwoord >= 200 && m_antwoord < 300)
        return true;
    m_fout = m_antwoordTekst.isEmpty() ? QStringLiteral("Geen antwoord van de FTP server.") : m_antwoordTekst;
    return false;
}

QString FtpClient::Uitleg(int code, const QString& tekst)
{
    static const QRegularExpression vol(QStringLiteral("space|full|quota|disk"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression grens(QStringLiteral("size|large|limit|exceed|maximum"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression toegang(QStringLiteral("permission|denied|access|not allowed|forbidden"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression weg(
        QStringLiteral("no such|not found|not exist|doesn't exist|does not exist|unavailable"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression schrijven(QStringLiteral("writ|input/output|i/o error"),
                                              QRegularExpression::CaseInsensitiveOption);
    if (code >= 400 && code < 600 && code != 421 && code != 530 && vol.match(tekst).hasMatch())
        return QStringLiteral("de schijf van de FTP server is vol");
    // What daemons answer when a transfer fills their disk: vsftpd "451 Failure writing to local
    // file.", ProFTPD "451 Transfer aborted. Input/output error", Pure-FTPd "451 Error during
    // write to file".
    if ((code == 451 || code == 450) && schrijven.match(tekst).hasMatch())
        return QStringLiteral(
            "de FTP server kon het bestand niet wegschrijven: de schijf van de FTP server is vol, "
            "of de server heeft een schrijffout");
    switch (code) {
    case 421:
        return QStringLiteral("de FTP server heeft de verbinding verbroken");
    case 450:
        return QStringLiteral("de FTP server kan het bestand of de map nu niet gebruiken (geen toegang of "
                              "in gebruik)");
    case 451:
        return QStringLiteral("de FTP server kon het bestand niet verwerken (fout op de server, mogelijk "
                              "een volle schijf)");
    case 452:
        return QStringLiteral("de schijf van de FTP server is vol");
    case 530:
        return QStringLiteral("de FTP server weigert de aanmelding");
    case 550:
        if (toegang.match(tekst).hasMatch())
            return QStringLiteral("geen toegang op de FTP server");
        if (weg.match(tekst).hasMatch())
            return QStringLiteral("het bestand of de map bestaat niet op de FTP server");
        return QStringLiteral("geen toegang, of het bestand of de map bestaat niet op de FTP server");
    case 552:
        if (grens.match(tekst).hasMatch())
            return QStringLiteral("het bestand is groter dan de FTP server toestaat");
        return QStringLiteral("de schijf van de FTP server is vol");
    case 553:
        return QStringLiteral("de FTP server staat deze bestandsnaam niet toe");
    default:
        return QString();
    }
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

bool FtpClient::GaNaar(const QStringList& map)
{
    for (const QString& naam : map) {
        if (!naamGoed(naam))
            return false;
    }
    if (!nieuwVerzoek(map))
        return false;
    curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
    if (!voerUit())
        return false;
    m_map = map;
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
    if (!voerUit())
        return false;
    // vsftpd answers a folder it cannot open with an empty listing and "226 Transfer done (but
    // failed to open directory)": a success code whose words say the listing did not happen is no
    // empty folder.
    static const QRegularExpression mislukt(
        QStringLiteral("fail|error|denied|cannot|can't|unable|not permitted"),
        QRegularExpression::CaseInsensitiveOption);
    if (lijst.isEmpty() && mislukt.match(m_antwoordTekst.mid(4)).hasMatch()) {
        m_fout = QStringLiteral("De FTP server kon de map niet lezen: ") + m_antwoordTekst;
        return false;
    }
    return true;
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

QString FtpClient::certificaatReden(int code) const
{
    if (m_gezien.isEmpty())
        return QString();
    QString waarom;
    switch (m_certificaatFout) {
    case X509_V_OK:
        // The chain passed; libcurl's check of the name came after it.
        if (code != CURLE_PEER_FAILED_VERIFICATION)
            return QString();
        waarom = QStringLiteral("het certificaat hoort niet bij de naam ") + m_host;
        break;
    case X509_V_ERR_CERT_REJECTED:
        waarom = QStringLiteral("het is niet het vastgelegde certificaat");
        break;
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
        waarom = QStringLiteral("het certificaat is zelf ondertekend en niet vastgelegd");
        break;
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
        waarom = QStringLiteral("de uitgever van het certificaat is onbekend");
        break;
    case X509_V_ERR_CERT_HAS_EXPIRED:
        waarom = QStringLiteral("het certificaat is verlopen");
        break;
    case X509_V_ERR_CERT_NOT_YET_VALID:
        waarom = QStringLiteral("het certificaat is nog niet geldig");
        break;
    default:
        waarom = QStringLiteral("het certificaat is afgekeurd (") +
                 QString::fromUtf8(X509_verify_cert_error_string(m_certificaatFout)) + QLatin1Char(')');
        break;
    }
    // As openssl x509 -fingerprint -sha256 prints it, to compare with the server's own or to pin.
    return waarom + QStringLiteral("; SHA-256 vingerafdruk ") +
           QString::fromLatin1(m_gezien.toHex(':').toUpper());
}

QString FtpClient::Reden() const
{
    QString reden = m_fout;
    if (m_antwoord >= 400 && !m_antwoordTekst.isEmpty() && !m_fout.contains(m_antwoordTekst))
        reden += QStringLiteral(": ") + m_antwoordTekst;
    const QString uitleg = m_antwoord >= 400 ? Uitleg(m_antwoord, m_antwoordTekst.mid(4)) : QString();
    if (!uitleg.isEmpty())
        reden += QStringLiteral(" (") + uitleg + QLatin1Char(')');
    return reden;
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
    m_lokaleFout = 0;
    if (!naamGoed(naam))
        return false;
    QFile bron(NaarNatief(lokaal));
    if (!bron.open(QIODevice::ReadOnly)) {
        m_lokaleFout = errno ? errno : EIO;
        m_fout =
            QStringLiteral("Het bestand %1 kan niet worden gelezen: %2").arg(lokaal, FoutTekst(m_lokaleFout));
        return false;
    }
    if (!nieuwVerzoek(m_map, naam))
        return false;
    // STOR from the first byte: no resume, no append.
    curl_easy_setopt(m_curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(m_curl, CURLOPT_APPEND, 0L);
    Overdracht overdracht{bron, Onderweg};
    curl_easy_setopt(m_curl, CURLOPT_READFUNCTION, uitBestand);
    curl_easy_setopt(m_curl, CURLOPT_READDATA, &overdracht);
    curl_easy_setopt(m_curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(bron.size()));
    const bool gelukt = voerUit();
    m_lokaleFout = overdracht.fout;
    if (gelukt)
        return true;
    if (overdracht.fout)
        m_fout = QStringLiteral("Het bestand %1 kan niet worden gelezen: %2")
                     .arg(lokaal, FoutTekst(overdracht.fout));
    return false;
}

bool FtpClient::Haal(const QString& naam, const QString& lokaal)
{
    m_lokaleFout = 0;
    if (!naamGoed(naam))
        return false;
    QFile doel(NaarNatief(lokaal));
    if (!doel.open(QIODevice::WriteOnly | QIODevice::Truncate,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        m_lokaleFout = errno ? errno : EIO;
        m_fout = QStringLiteral("Het bestand %1 kan niet worden geschreven: %2")
                     .arg(lokaal, FoutTekst(m_lokaleFout));
        return false;
    }
    bool gelukt = nieuwVerzoek(m_map, naam);
    Overdracht overdracht{doel, Onderweg};
    if (gelukt) {
        curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, naarBestand);
        curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &overdracht);
        // No SIZE before RETR: a round trip per file that tells nothing the transfer's own end
        // and the archive's checks do not.
        curl_easy_setopt(m_curl, CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
        gelukt = voerUit();
    }
    m_lokaleFout = overdracht.fout;
    if (overdracht.fout) {
        m_fout = QStringLiteral("Het bestand %1 kan niet worden geschreven: %2")
                     .arg(lokaal, FoutTekst(overdracht.fout));
        gelukt = false;
    }
    doel.close();
    if (!gelukt)
        doel.remove();
    return gelukt;
}

} // namespace Platform
