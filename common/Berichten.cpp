/*
 * Sends the core's messages to one replaceable target. The free functions ask Berichten() for the
 * target at each call, so a change through ZetBerichtDoel works from the next message on.
 */
#include "Berichten.h"

#include <cstdio>

namespace {

// Without a person to answer, a question counts as closed without an answer.
class TStandaardFout : public TBerichtDoel
{
public:
    void ToonInformatie(const QString& tekst) override { schrijf("Informatie", tekst); }
    int ToonBevestiging(const QString& tekst) override
    {
        schrijf("Bevestiging", tekst);
        return kAntwoordAnnuleer;
    }
    void ToonWaarschuwing(const QString& tekst) override { schrijf("Waarschuwing", tekst); }
    void ToonFout(const QString& tekst) override { schrijf("Fout", tekst); }

private:
    static void schrijf(const char* soort, const QString& tekst)
    {
        // Flushed at once, so a message is out even if the program ends abruptly afterwards.
        std::fprintf(stderr, "%s: %s\n", soort, tekst.toUtf8().constData());
        std::fflush(stderr);
    }
};

TStandaardFout g_standaard;
// Borrowed, not owned: a target must stay alive until another one or null has been set.
TBerichtDoel* g_doel = nullptr;

} // namespace

TBerichtDoel& Berichten()
{
    return g_doel ? *g_doel : g_standaard;
}

void ZetBerichtDoel(TBerichtDoel* doel)
{
    g_doel = doel;
}

void ToonInformatie(const QString& tekst)
{
    Berichten().ToonInformatie(tekst);
}

int ToonBevestiging(const QString& tekst)
{
    return Berichten().ToonBevestiging(tekst);
}

void ToonWaarschuwing(const QString& tekst)
{
    Berichten().ToonWaarschuwing(tekst);
}

void ToonFout(const QString& tekst)
{
    Berichten().ToonFout(tekst);
}
