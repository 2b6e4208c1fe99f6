#pragma once

#include "FtpLijst.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

struct curl_slist;

namespace Platform {

// One FTP connection on libcurl: IPv4, binary transfers, active data connections in plain text. A
// server that accepts AUTH TLS before the log-in gets explicit TLS on the control connection and
// PROT P on the data connections (passive, reusing the TLS session); its certificate must be
// vouched for by the system's CAs and carry the host name, or be the one pinned certificate. From
// that AUTH reply on the connection is TLS or fails: a failed handshake or check is never followed
// by plain text. A server that refuses AUTH is used in plain text.
// libcurl is stateless per request, so this class keeps the current folder itself (relative to
// the log-in folder) and every request names it; libcurl keeps the control connection open
// between requests and only changes folder when the path changed.
// A connection that is lost is not silently re-made: every operation after it fails at once
// until Verbind is called again. Operations answer with a Boolean and keep their reason in Fout().
// One thread at a time.
class FtpClient
{
public:
    FtpClient();
    ~FtpClient();
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    // How long a server reply, a connect and a stalled data connection are awaited (60 s).
    void ZetAntwoordTijd(int seconden) { m_antwoordTijd = seconden; }
    int AntwoordTijd() const { return m_antwoordTijd; }

    // The SHA-256 fingerprint (32 bytes) of the one server certificate that is accepted, in place
    // of the CAs and the host name (a self-signed certificate of a NAS box); empty for none. A
    // pinned server must offer TLS. Takes effect at the next Verbind.
    void ZetVastCertificaat(const QByteArray& sha256) { m_vastCertificaat = sha256; }
    // Without TLS no log-in: a server that does not take AUTH TLS gets neither login nor
    // password. Takes effect at the next Verbind.
    void ZetTlsVerplicht(bool verplicht) { m_tlsVerplichtVolgende = verplicht; }
    // Passive data connections also without TLS (an office behind NAT); takes effect at the next
    // Verbind. Over TLS they are always passive.
    void ZetPassief(bool passief) { m_passiefVolgende = passief; }

    // Connects and logs in; an open connection is closed first. The current folder becomes the
    // log-in folder.
    bool Verbind(const QString& host, quint16 poort, const QString& login, const QString& wachtwoord);
    // Closes the connection; nothing happens without one.
    void Verbreek();
    // The last operation lost the connection: libcurl closed it, or the server said it closes it.
    bool VerbindingWeg() const { return !Verbonden() || m_antwoord == 421; }
    // Milliseconds since the server last answered a request.
    qint64 StilSinds() const;
    // A NOOP: keeps a session alive that a server would close as idle.
    bool Noop();
    bool Verbonden() const { return m_curl && m_verbonden; }
    // Who logs in where, "login@host:port", of the last Verbind: the server and account as the
    // program remembers them.
    QString Server() const;
    QString Host() const { return m_host; }
    quint16 Poort() const { return m_poort; }
    // The open connection runs over TLS, its data connections included.
    bool Beveiligd() const { return Verbonden() && m_beveiligd; }
    // The last Verbind failed on TLS: a handshake, a certificate or a refused protection.
    bool TlsMislukt() const { return m_tlsMislukt; }
    // The last Verbind was refused because TLS was required and the server did not take it.
    bool GeenTls() const { return m_geenTls; }

    // Into one folder of the current folder, by its bare name; false when the server refuses.
    bool WijzigMap(const QString& naam);
    // Back to the parent; false in the log-in folder.
    bool MapOmhoog();
    // Into the folder map, relative to the log-in folder, whatever the current one is.
    bool GaNaar(const QStringList& map);
    // The current folder relative to the log-in folder, one name per level.
    QStringList HuidigeMap() const { return m_map; }

    // The entries of the current folder ("." and ".." and unusable names left out), hidden ones
    // included: MLSD where the server offers it, else "LIST -a" (servers such as vsftpd leave
    // names that start with a dot out of a plain LIST). False when the listing failed in any way
    // (no data connection, a refusing reply, a lost connection): the content is then unknown,
    // never empty.
    bool LeesMap(QList<FtpItem>& items);
    // MDTM of a file in the current folder, UTC; invalid unless the server answers 213.
    QDateTime WijzigingsDatum(const QString& naam);
    bool MaakMap(const QString& naam);
    bool VerwijderMap(const QString& naam);
    bool VerwijderBestand(const QString& naam);
    // Stores a local file (internal or native path) under naam in the current folder, replacing
    // what is there; never appends.
    bool Verstuur(const QString& lokaal, const QString& naam);
    // RNFR van, RNTO naar in the current folder; the server replaces naar where it allows that.
    bool Hernoem(const QString& van, const QString& naar);
    // Fetches naam from the current folder into a local file; a failure leaves no local file.
    bool Haal(const QString& naam, const QString& lokaal);

    // Told the bytes of a file as Verstuur or Haal moves them (per block libcurl hands over).
    std::function<void(qint64)> Onderweg;

    QString Fout() const { return m_fout; }
    // What a refusing reply means, in Dutch, for the codes an office's server gives; empty for
    // others. tekst, the server's own words, tells a full disk from a size limit and a refused
    // access from a missing file.
    static QString Uitleg(int code, const QString& tekst);
    // The server's last reply code, 0 when none was read.
    int LaatsteAntwoord() const { return m_antwoord; }
    // The reason of the last failure for a report: Fout() with the server's own refusing reply line
    // when Fout() does not already hold it, and what that reply means.
    QString Reden() const;
    // errno of the local file when the last Verstuur or Haal failed on it rather than on the
    // server or the connection; 0 otherwise.
    int LokaleFout() const { return m_lokaleFout; }

private:
    bool verbind(const QString& host, quint16 poort, const QString& login, const QString& wachtwoord);
    bool nieuwVerzoek(const QStringList& map, const QString& bestand = QString());
    bool voerUit();
    bool commando(const QByteArray& opdracht);
    bool lijstOpdracht(const char* opdracht, QByteArray& lijst);
    bool naamGoed(const QString& naam);
    QByteArray url(const QStringList& map, const QString& bestand) const;
    void leesAntwoord();
    QString certificaatReden(int code) const;

    // The callbacks that libcurl calls, kept out of this header with libcurl's own types.
    friend struct FtpTerugroep;

    void* m_curl = nullptr; // libcurl's CURL handle

    bool m_verbonden = false;
    bool m_beveiligd = false;
    bool m_tlsMislukt = false;
    bool m_geenTls = false;
    bool m_tlsVerplichtVolgende = false;
    bool m_tlsVerplicht = false; // for the open connection
    bool m_passiefVolgende = false;
    bool m_passief = false;       // for the open connection
    bool m_tls13 = false;         // the server speaks TLS 1.3 only
    bool m_versieFout = false;    // the last handshake found no common TLS version
    QByteArray m_vastCertificaat; // pinned for the next Verbind
    QByteArray m_vast;            // pinned for the open connection
    // What the log-in saw: whether AUTH was accepted and the reply to PROT.
    QByteArray m_opdracht; // verb of the last command sent, never its argument
    bool m_authAanvaard = false;
    int m_protAntwoord = 0;
    // The certificate of the last handshake and the verdict on it, for the reason of a refusal.
    QByteArray m_gezien;
    int m_certificaatFout = 0;
    int m_code = 0; // CURLcode of the last request
    bool m_magVerbinden = false;
    enum class Lijst
    {
        Mlsd,
        ListA, // LIST -a
        List,  // a server that refused "-a" but lists without it
    };
    Lijst m_lijst = Lijst::ListA;
    int m_antwoordTijd = 60;
    int m_antwoord = 0;
    QString m_host;
    quint16 m_poort = 21;
    QByteArray m_login;
    QByteArray m_wachtwoord;
    QStringList m_map;
    // The log-in folder as the start of an absolute URL path ("%2F" and its names), when known.
    QByteArray m_ingang;
    QString m_fout;
    int m_lokaleFout = 0;
    QByteArray m_koppen;          // the server's replies to the current request
    QString m_antwoordTekst;      // text of the last reply line
    qint64 m_laatsteAntwoord = 0; // steady clock, ms, of the last request that got a reply
    QByteArray m_url;
    struct curl_slist* m_opdrachten = nullptr;
    char m_detail[256] = {}; // CURL_ERROR_SIZE
};

} // namespace Platform
