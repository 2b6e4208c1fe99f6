#include "LogMailBericht.h"

#include <QUuid>

namespace {

const QByteArray kRegeleinde = QByteArrayLiteral("\r\n");

// RFC 2047 "B" words of at most 75 characters, never splitting a character between two words.
QList<QByteArray> gecodeerdeWoorden(const QString& tekst)
{
    constexpr qsizetype kMaxBytes = 45; // 60 base64 characters plus "=?UTF-8?B??=" stays within 75
    QList<QByteArray> stukken;
    QByteArray stuk;
    for (qsizetype i = 0; i < tekst.size(); ++i) {
        qsizetype lengte = 1;
        if (tekst[i].isHighSurrogate() && i + 1 < tekst.size() && tekst[i + 1].isLowSurrogate())
            lengte = 2;
        const QByteArray teken = tekst.mid(i, lengte).toUtf8();
        i += lengte - 1;
        if (stuk.size() + teken.size() > kMaxBytes) {
            stukken.append(stuk);
            stuk.clear();
        }
        stuk += teken;
    }
    if (!stuk.isEmpty())
        stukken.append(stuk);
    QList<QByteArray> woorden;
    for (const QByteArray& s : std::as_const(stukken))
        woorden.append("=?UTF-8?B?" + s.toBase64() + "?=");
    return woorden;
}

bool isAtoom(const QString& woord)
{
    static const QString tekens = QStringLiteral("!#$%&'*+-/=?^_`{|}~");
    for (const QChar c : woord) {
        const char16_t u = c.unicode();
        if (!((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
              tekens.contains(c)))
            return false;
    }
    return !woord.contains(QStringLiteral("=?"));
}

// A header text may never break the header: CR and LF go.
QString zonderRegeleinden(QString tekst)
{
    tekst.remove(QLatin1Char('\r'));
    tekst.remove(QLatin1Char('\n'));
    return tekst;
}

// Words of a header text: plain words stay readable, every run of words that cannot stand as they
// are becomes encoded words. A run is encoded whole, spaces included, because decoders disagree
// on the space between two encoded words.
QList<QByteArray> koptekstWoorden(const QString& ruw)
{
    const QString tekst = zonderRegeleinden(ruw);
    QList<QByteArray> uit;
    QStringList reeks;
    const auto sluitReeks = [&] {
        if (!reeks.isEmpty())
            uit += gecodeerdeWoorden(reeks.join(QLatin1Char(' ')));
        reeks.clear();
    };
    for (const QString& woord : tekst.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (isAtoom(woord)) {
            sluitReeks();
            uit.append(woord.toLatin1());
        } else {
            reeks.append(woord);
        }
    }
    sluitReeks();
    return uit;
}

// The name and address of a mailbox as header words: "Name" <address>.
QList<QByteArray> mailbox(const QString& naam, const QString& adres)
{
    QList<QByteArray> woorden;
    const QString frase = zonderRegeleinden(naam).trimmed();
    bool ascii = true;
    for (const QChar c : frase)
        ascii = ascii && c.unicode() >= 0x20 && c.unicode() <= 0x7E;
    if (ascii && !frase.isEmpty()) {
        QString q = frase;
        q.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        q.replace(QLatin1Char('"'), QStringLiteral("\\\""));
        woorden.append('"' + q.toLatin1() + '"');
    } else if (!ascii) {
        woorden = koptekstWoorden(frase);
    }
    woorden.append('<' + zonderRegeleinden(adres).toUtf8() + '>');
    return woorden;
}

// One header, folded between words so that lines stay within 76 characters where words allow.
QByteArray kop(const QByteArray& naam, const QList<QByteArray>& woorden)
{
    QByteArray uit = naam + ':';
    qsizetype breedte = uit.size();
    for (const QByteArray& w : woorden) {
        if (breedte + 1 + w.size() > 76 && breedte > naam.size() + 1) {
            uit += "\r\n";
            breedte = 0;
        }
        uit += ' ' + w;
        breedte += 1 + w.size();
    }
    return uit + kRegeleinde;
}

// CR LF as the only line end: the quoted-printable encoding and SMTP both depend on it.
QByteArray metCrLf(const QString& tekst)
{
    QString t = tekst;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t.toUtf8();
}

QByteArray quotedPrintable(const QByteArray& crlfTekst)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray uit;
    const QList<QByteArray> regels = crlfTekst.split('\n');
    for (qsizetype r = 0; r < regels.size(); ++r) {
        QByteArray regel = regels[r];
        if (regel.endsWith('\r'))
            regel.chop(1);
        qsizetype breedte = 0;
        for (qsizetype i = 0; i < regel.size(); ++i) {
            const auto b = static_cast<unsigned char>(regel[i]);
            const bool laatste = i == regel.size() - 1;
            QByteArray token;
            // Spaces at a line end would be lost in transport; a leading dot is SMTP's end marker.
            if ((b == ' ' || b == '\t') && !laatste)
                token = QByteArray(1, static_cast<char>(b));
            else if (b >= 33 && b <= 126 && b != '=' && !(b == '.' && i == 0))
                token = QByteArray(1, static_cast<char>(b));
            else
                token = QByteArray("=") + hex[b >> 4] + hex[b & 0xF];
            if (breedte + token.size() > 75) {
                uit += "=\r\n";
                breedte = 0;
            }
            uit += token;
            breedte += token.size();
        }
        if (r + 1 < regels.size())
            uit += kRegeleinde;
    }
    return uit;
}

QString htmlDeel(const QStringList& tekst)
{
    // Spaces kept (pre-wrap): the report lines its values up in columns.
    const QString alinea = QStringLiteral(
        "<p style=\"margin:0;font-family:'Courier New',Courier,monospace;white-space:pre-wrap\">");
    QString html = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n"
                                  "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n"
                                  "</head>\n<body>\n");
    for (const QString& regel : tekst) {
        html += alinea;
        html += regel.isEmpty() ? QStringLiteral("<br>") : regel.toHtmlEscaped();
        html += QStringLiteral("</p>\n");
    }
    html += QStringLiteral("</body>\n</html>\n");
    return html;
}

QByteArray domein(const QString& adres)
{
    const qsizetype apenstaart = adres.lastIndexOf(QLatin1Char('@'));
    QByteArray d;
    if (apenstaart < 0)
        return QByteArrayLiteral("kvq.invalid");
    for (const QChar c : adres.mid(apenstaart + 1)) {
        const char16_t u = c.unicode();
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '.' ||
            u == '-')
            d += static_cast<char>(u);
    }
    return d.isEmpty() ? QByteArrayLiteral("kvq.invalid") : d;
}

} // namespace

QByteArray LogMailBericht(const TMailGegevens& gegevens, const QStringList& tekst, const QDateTime& moment)
{
    const QByteArray grens = "=_KVQ_" + QUuid::createUuid().toByteArray(QUuid::Id128);

    QList<QByteArray> ontvangers;
    for (const TMailGegevens::Ontvanger& o : gegevens.ontvangers) {
        if (!ontvangers.isEmpty())
            ontvangers.last() += ',';
        ontvangers += mailbox(o.naam, o.adres);
    }

    QByteArray b;
    b += kop("From", mailbox(gegevens.naam, gegevens.adres));
    b += kop("To", ontvangers);
    b += kop("Subject", koptekstWoorden(QStringLiteral("Verslag KVQ Back-Up")));
    b += "Date: " + moment.toString(Qt::RFC2822Date).toLatin1() + kRegeleinde;
    b += "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + '@' +
         domein(gegevens.adres) + '>' + kRegeleinde;
    b += "X-Mailer: KVQ Brenlo Rapportages" + kRegeleinde;
    b += "MIME-Version: 1.0" + kRegeleinde;
    b += "Content-Type: multipart/alternative;\r\n boundary=\"" + grens + '"' + kRegeleinde;
    b += kRegeleinde;

    const auto deel = [&](const char* soort, const QString& inhoud) {
        b += "--" + grens + kRegeleinde;
        b += QByteArray("Content-Type: ") + soort + "; charset=utf-8" + kRegeleinde;
        b += "Content-Transfer-Encoding: quoted-printable" + kRegeleinde;
        b += kRegeleinde;
        b += quotedPrintable(metCrLf(inhoud));
        b += kRegeleinde;
    };
    QString platteTekst;
    for (const QString& regel : tekst)
        platteTekst += regel + QLatin1Char('\n');
    deel("text/plain", platteTekst);
    deel("text/html", htmlDeel(tekst));
    b += "--" + grens + "--" + kRegeleinde;
    return b;
}
