#pragma once

#include <QString>

namespace Platform {

// Opens a document with the desktop's handler, or starts a program (optionally waiting for its
// exit code). Empty file: -1 without starting anything. Failure: a Windows-style error code
// (2 = not found, 31 = no handler / could not start). "Als beheerder" has no meaning here.
int StartBestand(const QString& bestand, const QString& map, const QString& parameters, int toonModus,
                 bool alsBeheerder, bool wacht);

// The Windows build registers the program with the firewall; Linux has nothing to register.
void RegistreerInFirewall(const QString& naam, const QString& programma);

// The four result sounds: "GESLAAGD", "FOUTKLEIN", "FOUTMATIG", "FOUTERNSTIG", in any case.
bool GeluidBestaat(const QString& naam);
// Plays asynchronously; an unknown name or a machine without sound does nothing.
void SpeelGeluid(const QString& naam);

} // namespace Platform
