#pragma once

#include <QString>

// Error codes of the ZIP component: 0 is success, 1 to 99 are libzip's own codes (ZIP_ER_*), the
// codes from 100 up are failures the component finds itself.
namespace ZipFouten {

enum Code : int
{
    kGeen = 0,
    kGeenItems = 100,       // the archive holds no entry
    kMeerdereItems = 101,   // a one-entry archive holds more than one
    kOnveiligeNaam = 102,   // an entry name that would leave the target folder
    kGeenBestandItem = 103, // the entry is a folder, not a file
    kOngeldigPad = 104,     // a path that names no present station
    kGeenBronBestand = 105, // the source is missing or is not a regular file
    kAndereNaam = 106,      // a stored file's entry is not named after the file
    kNietVersleuteld = 107, // an entry without encryption where a password was expected
    kDoelBestaat = 108,     // the target's name was taken where nothing was to be replaced
    kTeGroot = 109,         // the entry unpacks to more than it may
    kAfwijkend = 110,       // the entry's content is not what the run list has for it
};

// Whether a failed read points at the password rather than at damage: none given, a wrong one,
// or an entry that is not encrypted where a password was expected.
bool IsWachtwoordFout(int code);

// Dutch message for a code; a non-zero errno adds the system's reason.
QString Melding(int code, int systeemFout = 0);
// Dutch reason for an errno value (the system's own text for rare ones).
QString SysteemMelding(int systeemFout);

} // namespace ZipFouten
