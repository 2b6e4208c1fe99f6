#include "KVQVars.h"

QString PrgPad;
QString DataPad;
QString TempPad;
QString FTPLoginNaam;
QString FTPLoginWachtwoord;
bool AutoOpslaan = true;
bool AutomatischeRun = false;
bool ToonZandloper = true;

void ResetGedeeldeStaat()
{
    DataPad.clear();
    TempPad.clear();
    FTPLoginNaam.clear();
    FTPLoginWachtwoord.clear();
    AutoOpslaan = true;
    AutomatischeRun = false;
    ToonZandloper = true;
}
