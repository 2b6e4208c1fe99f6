/*
 * Turns text into UTF-8 bytes and hands them to a standard stream through one flushing helper. A
 * report's lines are joined first, so the report goes out in a single write.
 */
#include "TUitvoer.h"

#include <cstdio>

namespace {

void Schrijf(std::FILE* naar, const QString& tekst)
{
    const QByteArray bytes = tekst.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), naar);
    std::fflush(naar);
}

} // namespace

void TStandaardUitvoer::Verslag(const QStringList& regels)
{
    Schrijf(stdout, regels.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

void TStandaardUitvoer::Probleem(const QString& regel)
{
    Schrijf(stderr, regel + QLatin1Char('\n'));
}

void TStandaardUitvoer::Regel(const QString& regel)
{
    Schrijf(stdout, regel + QLatin1Char('\n'));
}
