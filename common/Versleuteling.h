#pragma once

#include <QString>

// Whether the connections that leave the office may run in plain text, in "KVQ Algemeen":
// "Verplicht" (never) or "Indien aangeboden" (where the server offers no TLS). A server (login,
// host and port) that was once used over TLS is remembered and never used in plain text again,
// whatever the setting: a party on the path can strip the server's offer of TLS. Only a change of
// the setting in the window forgets them.
inline const QString kSleutelFTPVersleuteling = QStringLiteral("FTPVersleuteling");
inline const QString kSleutelEMailVersleuteling = QStringLiteral("EMailVersleuteling");
inline const QString kVersleutelingVerplicht = QStringLiteral("Verplicht");
inline const QString kVersleutelingIndienAangeboden = QStringLiteral("Indien aangeboden");

// The report's line for a run whose FTP log-in went through in plain text.
inline const QString kOnversleuteldRegel =
    QStringLiteral("De verbinding met de FTP server was niet versleuteld.");

namespace Versleuteling {

enum class Verbinding
{
    FTP,
    EMail,
};

// The setting's key, and whether it says "Verplicht" (absent: "Indien aangeboden", as an
// installation from before the setting had it).
QString Sleutel(Verbinding soort);
bool Verplicht(Verbinding soort);
// Writes the setting; a change forgets the servers remembered for it.
void ZetVerplicht(Verbinding soort, bool verplicht);

// "login@host:port", as servers are remembered.
QString ServerNaam(const QString& login, const QString& host, quint16 poort);
// Whether the server was used over TLS before. metLogin also counts any server of the same login,
// for an address the program was told by a page it cannot trust.
bool Onthouden(Verbinding soort, const QString& login, const QString& host, quint16 poort,
               bool metLogin = false);
void Onthoud(Verbinding soort, const QString& login, const QString& host, quint16 poort);
void Vergeet(Verbinding soort);

} // namespace Versleuteling
