/*
 * Defines the program's shared settings and puts them back to their starting values.
 */
#include "KVQVars.h"

QString PrgPad;
QString DataPad;
QString TempPad;
QString FTPLoginNaam;
QString FTPLoginWachtwoord;
bool AutoOpslaan = true;
bool ToonZandloper = true;

void ResetGedeeldeStaat()
{
    // These values must match the initial ones above.
    DataPad.clear();
    TempPad.clear();
    FTPLoginNaam.clear();
    FTPLoginWachtwoord.clear();
    AutoOpslaan = true;
    ToonZandloper = true;
}
