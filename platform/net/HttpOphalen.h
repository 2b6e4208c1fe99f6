#pragma once

#include <QByteArray>
#include <QString>

namespace Platform {

// One HTTP(S) GET into memory. False on any failure, an HTTP error status included, with the
// reason in fout. Redirects are not followed; a body larger than maxGrootte counts as a failure.
bool HaalWebPagina(const QString& url, int tijdSeconden, QByteArray& inhoud, QString& fout,
                   qint64 maxGrootte = 64 * 1024);

} // namespace Platform
