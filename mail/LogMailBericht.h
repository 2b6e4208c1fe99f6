#pragma once

#include "TMailGegevens.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>

// The report mail as it goes over the wire (RFC 5322, CR LF line ends): sender, recipients in
// list order, subject "Verslag KVQ Back-Up", and a multipart/alternative body with the lines as
// plain text followed by the same lines as HTML paragraphs in "Courier New". Both parts are UTF-8
// in quoted-printable; names are RFC 2047 encoded when not plain ASCII.
QByteArray LogMailBericht(const TMailGegevens& gegevens, const QStringList& tekst,
                          const QDateTime& moment = QDateTime::currentDateTime());
