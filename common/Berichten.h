#pragma once

#include <QString>

// Where the core's messages go: the message dialog in the programs, standard error when there is
// no display, a recorder in tests.
class TBerichtDoel
{
public:
    virtual ~TBerichtDoel() = default;
    virtual void ToonInformatie(const QString& tekst) = 0;
    // 6 = "Ja", 7 = "Nee", 2 = closed otherwise.
    virtual int ToonBevestiging(const QString& tekst) = 0;
    virtual void ToonWaarschuwing(const QString& tekst) = 0;
    virtual void ToonFout(const QString& tekst) = 0;
};

constexpr int kAntwoordJa = 6;
constexpr int kAntwoordNee = 7;
constexpr int kAntwoordAnnuleer = 2;

// The current target (never null); setting null restores the standard-error target.
TBerichtDoel& Berichten();
void ZetBerichtDoel(TBerichtDoel* doel);

void ToonInformatie(const QString& tekst);
int ToonBevestiging(const QString& tekst);
void ToonWaarschuwing(const QString& tekst);
void ToonFout(const QString& tekst);
