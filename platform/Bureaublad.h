#pragma once

#include <QString>

// What only a program with a window uses of the desktop: documents handed to the desktop's handler
// and the result sounds. The command line links without it (no QtGui, no QtMultimedia): there the
// shell's calls find no handler and do nothing.
namespace Platform {

// Installs the desktop's handlers for StartBestand and SpeelGeluid. Call once, after the
// application object exists.
void ZetBureaublad();

// The four result sounds: "GESLAAGD", "FOUTKLEIN", "FOUTMATIG", "FOUTERNSTIG", in any case.
bool GeluidBestaat(const QString& naam);

} // namespace Platform
