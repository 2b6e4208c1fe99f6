#pragma once

#include <QString>

// Settings of the FTP connection in section "KVQ Algemeen": the server's address, fixed or last
// learned, and the web server that serves the lookup page "/IPHelper.html" (empty: no lookup).
inline const QString kSleutelFTPAdres = QStringLiteral("FTPAdres");
inline const QString kSleutelIPHelper = QStringLiteral("IPHelperServer");

// Splits "host" or "host:poort" (port 21 when none is given). The host must be a host name or
// a dotted IPv4 address of at most 253 characters, so that an address read from a setting or a
// web page can only ever name a server, never change what the connection does.
bool LeesFTPAdres(const QString& adres, QString& host, quint16& poort);

// The address on the lookup page, which holds nothing but the address (a line end after it is no
// part of it); empty when the page names no usable address.
QString FTPAdresUitPagina(const QByteArray& inhoud);
