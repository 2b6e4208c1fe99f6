#pragma once

#include <QString>

// Process environment and the special folders of the system, in the internal (Windows) path form.
namespace Platform {

// Special-folder numbers as the Windows shell knows them; only these are used by the programs.
enum SpecialeMapNummer : int
{
    CSIDL_DESKTOP = 0x0000,
    CSIDL_PROGRAMS = 0x0002,
    CSIDL_STARTMENU = 0x000b,
    CSIDL_DESKTOPDIRECTORY = 0x0010,
    CSIDL_COMMON_STARTMENU = 0x0016,
    CSIDL_COMMON_PROGRAMS = 0x0017,
    CSIDL_COMMON_DESKTOPDIRECTORY = 0x0019,
    CSIDL_COMMON_APPDATA = 0x0023,
};

// Value of an environment variable, empty when it does not exist.
QString OmgevingsVariabele(const QString& naam);

// Native path of a special folder (not created), empty when there is none.
QString SpecialeMapNatief(int nummer);

// Native folder that holds the settings file ("KVQ Halvik BV" under the common application data).
QString BedrijfsMapNatief();

// Native path of "KVQProgs.ini".
QString InstellingenBestandNatief();

// Whether a screen can be used: a display is named and Qt is not told to run offscreen.
bool HeeftScherm();

// Whether Qt accepts the folder as XDG_RUNTIME_DIR without a warning: a real folder of this
// user that nobody else may enter.
bool RuntimeMapGeldig(const QString& map);

} // namespace Platform
