#pragma once

#include <QString>

#include <functional>

class TInstellingen;

// What every start of the program does before a run, with or without a window: the folders fixed
// and written to the settings, the temporary folder, the FTP credentials.
namespace RunOpstart {

inline const QString kVersie = QStringLiteral("3.05");

// The base of the temporary folder: TEMP, then TMP, then the company folder in the common
// application data. Internal form, ending with a backslash.
QString TijdelijkeBasis();

// PrgPad from the program's folder, DataPad (beside the program when "BackUpSets" is there, else
// from the settings), both folders made, and "PrgRootDirectory", "DataRootDirectory" and "Versie"
// written. TempPad is set to its base. False when the ZIP engine cannot be made ready.
bool BereidPadenVoor(TInstellingen& instellingen);

// "KVQTmp" below TempPad, used only as a real folder of this user (never through a link, never
// another's) and emptied; TempPad then ends in "KVQTmp\". False when it cannot be had.
bool BereidTijdelijkeMapVoor();
// Empties our own "KVQTmp" (never the system's temporary folder it lies in).
void RuimTijdelijkeMapOp();

// FTPLoginNaam and FTPLoginWachtwoord from the settings.
void LeesFTPGegevens(TInstellingen& instellingen);
// Whether a run to the server can be made: both credentials are set.
bool FTPKeuze();

// SIGTERM and SIGINT (cron's timeout, a shutdown, Ctrl+C) reach wat on the main thread with the
// signal's number, instead of ending the process in the middle of a file. Call after the
// application object exists; a later call replaces wat, and null gives the signals back their
// default (ending the process).
void VangBeeindiging(std::function<void(int)> wat);

} // namespace RunOpstart
