#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace Platform {

// Opens a document with the desktop's handler, or starts a program (optionally waiting for its
// exit code). Empty file: -1 without starting anything. Failure: a Windows-style error code
// (2 = not found, 31 = no handler / could not start). "Als beheerder" has no meaning here.
int StartBestand(const QString& bestand, const QString& map, const QString& parameters, int toonModus,
                 bool alsBeheerder, bool wacht);

// The Windows build registers the program with the firewall; Linux has nothing to register.
void RegistreerInFirewall(const QString& naam, const QString& programma);

// Plays a result sound asynchronously; an unknown name, a machine without sound or a program
// without the desktop's handlers (ZetBureaublad) does nothing.
void SpeelGeluid(const QString& naam);

// The desktop's handlers, empty until a program with a window installs them (Bureaublad.h).
struct TBureaublad
{
    std::function<bool(const QUrl&)> openUrl;
    std::function<void(const QString&)> speelGeluid;
};
TBureaublad& Bureaublad();

} // namespace Platform
