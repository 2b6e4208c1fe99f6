#pragma once

#include <QString>

// Settings of the FTP connection in section "KVQ Algemeen": the server's address, fixed or last
// learned, and the web server that serves the lookup page "/IPHelper.html" (empty: no lookup).
inline const QString kSleutelFTPAdres = QStringLiteral("FTPAdres");
inline const QString kSleutelIPHelper = QStringLiteral("IPHelperServer");
// The SHA-256 fingerprint of the one server certificate to accept over TLS (a self-signed one);
// empty: the system's CAs decide.
inline const QString kSleutelFTPCertificaat = QStringLiteral("FTPCertificaat");
// "1": passive data connections also for plain FTP (an office behind NAT); TLS is always passive.
inline const QString kSleutelFTPPassief = QStringLiteral("FTPPassief");

// Splits "host" or "host:poort" (port 21 when none is given). The host must be a host name or
// a dotted IPv4 address of at most 253 characters, so that an address read from a setting or a
// web page can only ever name a server, never change what the connection does.
bool LeesFTPAdres(const QString& adres, QString& host, quint16& poort);

// The address on the lookup page, which holds nothing but the address (a line end after it is no
// part of it); empty when the page names no usable address.
QString FTPAdresUitPagina(const QByteArray& inhoud);

// The fingerprint of "FTPCertificaat" as 32 bytes: 64 hexadecimal digits, upper or lower case, with
// or without colons or spaces between them, as `openssl x509 -noout -fingerprint -sha256` prints
// it (its "sha256 Fingerprint=" may come along). Empty text gives an empty fingerprint; false for
// anything else.
bool LeesCertificaatVingerafdruk(const QString& tekst, QByteArray& sha256);
