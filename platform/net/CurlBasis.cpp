/*
 * Sets libcurl up once per process and turns a failed transfer into one readable line.
 * CurlFoutTekst asks NederlandseTekst for a sentence, chosen by curl's code and the server's
 * reply; an empty answer makes it fall back on curl's detail and then on curl's general text. A
 * handshake that IsTlsVersieFout recognises gets an explanation of its own.
 */
#include "CurlBasis.h"

#include <mutex>

namespace Platform {

void ZorgVoorCurl()
{
    // Threads that arrive together wait here until the one set-up has finished.
    static std::once_flag eenmaal;
    std::call_once(eenmaal, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

namespace {

// The common failures of a connection in Dutch; the rest keep curl's own words.
QString NederlandseTekst(CURLcode code, const QString& server, int antwoord)
{
    const QString deServer =
        server.isEmpty() ? QStringLiteral("de server") : QStringLiteral("de server ") + server;
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("de naam van ") + deServer + QStringLiteral(" is onbekend");
    case CURLE_COULDNT_CONNECT:
        return deServer + QStringLiteral(" is niet bereikbaar");
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("inloggen geweigerd, de login naam of het wachtwoord is onjuist");
    case CURLE_REMOTE_ACCESS_DENIED:
        return QStringLiteral("de server weigert de toegang");
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("de server antwoordt niet op tijd");
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_ACCEPT_TIMEOUT:
    case CURLE_FTP_PORT_FAILED:
    case CURLE_FTP_CANT_GET_HOST:
        return QStringLiteral("de gegevensverbinding met de server kon niet worden gemaakt");
    case CURLE_UPLOAD_FAILED:
        return QStringLiteral("de server weigert het bestand");
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_FTP_COULDNT_RETR_FILE:
        // curl gives these codes for any refused transfer; the reply tells a passing refusal from a
        // missing entry.
        if (antwoord == 425 || antwoord == 426)
            return QStringLiteral("de gegevensverbinding met de server kon niet worden gemaakt");
        // 425 and 426 lie in this range too, so they must be tested first. A 450 ends here; a 550,
        // or 0 when there was no refusing reply, goes on to the text about a missing entry.
        if (antwoord >= 400 && antwoord < 500)
            return QStringLiteral("de server kan de opdracht op dit moment niet uitvoeren");
        return QStringLiteral("het bestand of de map bestaat niet op de server");
    case CURLE_REMOTE_DISK_FULL:
        return QStringLiteral("de schijf van de server is vol");
    case CURLE_QUOTE_ERROR:
        return QStringLiteral("de server weigert de opdracht");
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        // A server that refused in the middle of a transfer closes only its data connection.
        if (antwoord >= 400 && antwoord != 421)
            return QStringLiteral("de server brak de overdracht af");
        // With 421 the server closes the control connection itself, so it counts as a lost
        // connection, as does a failure without a refusing reply.
        return QStringLiteral("de verbinding met de server is verbroken");
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
        return QStringLiteral("de server geeft een onverwacht antwoord");
    case CURLE_READ_ERROR:
        return QStringLiteral("het bestand kon niet worden gelezen");
    case CURLE_WRITE_ERROR:
        return QStringLiteral("het bestand kon niet worden geschreven");
    case CURLE_SSL_CONNECT_ERROR:
        return QStringLiteral("de beveiligde verbinding (TLS) met ") + deServer +
               QStringLiteral(" kon niet worden opgezet");
    case CURLE_PEER_FAILED_VERIFICATION:
        return QStringLiteral("het certificaat van ") + deServer + QStringLiteral(" wordt niet vertrouwd");
    case CURLE_USE_SSL_FAILED:
        return deServer + QStringLiteral(" weigert een beveiligde verbinding (TLS)");
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral("de vertrouwde certificaten (CA) van het systeem konden niet worden gelezen");
    case CURLE_OUT_OF_MEMORY:
        return QStringLiteral("onvoldoende geheugen");
    default:
        // Empty tells CurlFoutTekst that this code has no Dutch text.
        return {};
    }
}

} // namespace

bool IsTlsVersieFout(CURLcode code, const char* detail)
{
    // OpenSSL's words for a peer that speaks only TLS versions this side does not.
    if (code != CURLE_SSL_CONNECT_ERROR || !detail)
        return false;
    // The test goes by wording, so a TLS library that phrases it differently gives false and the
    // failure keeps its general text.
    const QByteArray tekst(detail);
    return tekst.contains("unsupported protocol") || tekst.contains("protocol version") ||
           tekst.contains("no protocols available");
}

QString CurlFoutTekst(CURLcode code, const char* detail, const QString& server, int antwoord,
                      const QString& toelichting)
{
    const QString tekst = NederlandseTekst(code, server, antwoord);
    // The second call carries an explanation and no detail, so it cannot come back here. An
    // explanation given by the caller takes precedence and skips this test.
    if (toelichting.isEmpty() && IsTlsVersieFout(code, detail))
        return CurlFoutTekst(code, nullptr, server, antwoord,
                             QStringLiteral("de server en dit programma hebben geen TLS-versie gemeen (dit "
                                            "programma gebruikt TLS 1.2 of 1.3; een oudere versie is niet "
                                            "meer veilig)"));
    // A failed connection to host:21 gives "de server host:21 is niet bereikbaar (foutcode 7)". A
    // reply of 400 or higher, such as 550, is added after curl's code; a lower one is no refusal
    // and is left out.
    if (!tekst.isEmpty())
        return tekst + (toelichting.isEmpty() ? QString() : QStringLiteral(": ") + toelichting) +
               QStringLiteral(" (foutcode ") + QString::number(static_cast<int>(code)) +
               (antwoord >= 400 ? QStringLiteral(", antwoord van de server ") + QString::number(antwoord)
                                : QString()) +
               QLatin1Char(')');
    // A detail of only white space counts as none and falls through to curl's general text.
    if (detail && *detail) {
        QString eigen = QString::fromUtf8(detail).trimmed();
        if (!eigen.isEmpty())
            return eigen;
    }
    return QString::fromUtf8(curl_easy_strerror(code));
}

} // namespace Platform
