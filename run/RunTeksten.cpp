/*
 * Small helpers that turn progress, times, error levels and report lines into what the user is
 * shown. The date text uses a fixed Dutch locale, whatever the default is.
 */
#include "RunTeksten.h"

#include <QLocale>

#include <algorithm>

namespace RunTeksten {

const QLocale& Nederlands()
{
    static const QLocale taal(QLocale::Dutch, QLocale::Netherlands);
    return taal;
}

QString VoortgangTekst(double voortgang)
{
    return QString::asprintf("%.0f%%", voortgang);
}

// Extends the elapsed time linearly: started 10:00, now 10:10 at 25 percent gives 40 minutes in
// total, so 10:40. Up to 5 percent the result is an invalid QDateTime; the negated test also
// catches NaN.
QDateTime GeschatEinde(const QDateTime& start, const QDateTime& nu, double voortgang)
{
    if (!(voortgang > 5.0))
        return {};
    const double ms = static_cast<double>(start.msecsTo(nu)) * 100.0 / voortgang;
    return start.addMSecs(static_cast<qint64>(ms));
}

QString PanelTijd(const QDateTime& tijd)
{
    return Nederlands().toString(tijd, QStringLiteral("dddd d MMMM yyyy HH:mm:ss"));
}

QString GeluidNaam(int foutNiveau)
{
    if (foutNiveau <= 0)
        return QStringLiteral("GESLAAGD");
    if (foutNiveau <= 5)
        return QStringLiteral("FOUTKLEIN");
    if (foutNiveau <= 10)
        return QStringLiteral("FOUTMATIG");
    return QStringLiteral("FOUTERNSTIG");
}

// Control characters become visible escapes: a tab turns into \x09, an escape character into \x1B.
// A line without them is returned unchanged.
QString Zichtbaar(const QString& regel)
{
    const auto besturing = [](QChar c) {
        const char16_t u = c.unicode();
        return u < 0x20 || (u >= 0x7f && u <= 0x9f);
    };
    if (std::none_of(regel.cbegin(), regel.cend(), besturing))
        return regel;
    QString uit;
    uit.reserve(regel.size() + 8);
    for (const QChar c : regel) {
        if (besturing(c))
            uit += QStringLiteral("\\x") +
                   QString::number(c.unicode(), 16).rightJustified(2, QLatin1Char('0')).toUpper();
        else
            uit += c;
    }
    return uit;
}

QStringList Zichtbaar(const QStringList& regels)
{
    QStringList uit;
    uit.reserve(regels.size());
    for (const QString& regel : regels)
        uit << Zichtbaar(regel);
    return uit;
}

} // namespace RunTeksten
