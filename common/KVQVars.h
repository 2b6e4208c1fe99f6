#pragma once

#include <QString>

// Shared state of the backup program. Written at start-up and from dialogs while no run is busy;
// the workers only read it; what steers one run (unattended or not) travels with that run. Paths are in the
// internal form; PrgPad and DataPad never end with a backslash, TempPad always does (ending in "KVQTmp\"
// after the first paint).
extern QString PrgPad;
extern QString DataPad;
extern QString TempPad;
extern QString FTPLoginNaam;
extern QString FTPLoginWachtwoord;
extern bool AutoOpslaan;
extern bool ToonZandloper;

// Back to the values at program start (PrgPad excepted, which start-up sets).
void ResetGedeeldeStaat();
