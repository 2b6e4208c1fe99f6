/*
 * Turns text from settings or a web page into checked values: a host and port, or a certificate
 * fingerprint. FTPAdresUitPagina passes its text through LeesFTPAdres, so both origins obey the
 * same rules.
 */
#include "FTPAdres.h"

#include "platform/TekstCodering.h"

#include <QRegularExpression>

bool LeesFTPAdres(const QString& adres, QString& host, quint16& poort)
{
    // Labels of letters, digits and hyphens, not starting or ending with a hyphen; this covers
    // dotted IPv4 addresses too.
    static const QRegularExpression patroon(
        QStringLiteral("^((?:[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]{"
                       "0,61}[A-Za-z0-9])?)*\\.?)"
                       "(?::(\\d{1,5}))?\\z"));
    const QRegularExpressionMatch m = patroon.match(adres);
    if (!m.hasMatch() || m.captured(1).size() > 253)
        return false;
    poort = 21;
    if (m.hasCaptured(2)) {
        // Five digits can still be too large: 70000 matches the pattern and is refused here,
        // before the cast could wrap it to 4464.
        const int p = m.captured(2).toInt();
        if (p < 1 || p > 65535)
            return false;
        poort = static_cast<quint16>(p);
    }
    host = m.captured(1);
    return true;
}

QString FTPAdresUitPagina(const QByteArray& inhoud)
{
    // Trimmed first, because \z in the pattern refuses even a final line end.
    const QString adres = Platform::DecodeerAnsi(inhoud).trimmed();
    QString host;
    quint16 poort = 21;
    return LeesFTPAdres(adres, host, poort) ? adres : QString();
}

bool LeesCertificaatVingerafdruk(const QString& tekst, QByteArray& sha256)
{
    sha256.clear();
    // Without '=' lastIndexOf gives -1, so mid(0) keeps the whole text.
    QString hex = tekst.mid(tekst.lastIndexOf(QLatin1Char('=')) + 1);
    hex.removeIf([](QChar c) { return c == QLatin1Char(':') || c.isSpace(); });
    // Blank text is accepted as no fingerprint, but a bare "sha256 Fingerprint=" is refused.
    if (hex.isEmpty())
        return tekst.trimmed().isEmpty();
    static const QRegularExpression patroon(QStringLiteral("^[0-9A-Fa-f]{64}\\z"));
    if (!patroon.match(hex).hasMatch())
        return false;
    sha256 = QByteArray::fromHex(hex.toLatin1());
    return true;
}
