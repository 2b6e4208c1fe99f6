#pragma once

#include <QString>

// Helpers shared by the backup program and its updater. Paths are in the internal (Windows) form;
// the platform layer translates them.

// Reversible scrambling of stored credentials. Scrambled characters lie in "!".."~"; every
// character from space to "}" comes back exactly, "~" comes back as a space.
QString CodeerTekst(const QString& tekst);
QString DecodeerTekst(const QString& tekst);
// Whether scrambling gives the text back: only characters from space to "}".
bool Codeerbaar(const QString& tekst);

// Trims, pads with zeros in front and keeps the last breedte characters: ("7", 3) -> "007".
QString NulOpvullen(const QString& tekst, int breedte);
// A sentence for a message that may end in a server's own words: one full stop at the end, added
// only when the text has none.
QString MetPunt(const QString& tekst);

// Checks an address in five steps; the first failing step decides and, when asked, tells why
// through an information message.
bool EMailAdresGeldig(const QString& adres, bool toonBerichten);

// False when the name holds one of < > | " \ / : * ?
bool NaamGeldig(const QString& naam);

// Path of a special folder (CSIDL number) in the internal form, empty when there is none.
QString SpecialeMap(int nummer);
QString OmgevingsVariabele(const QString& naam);

// The drive holds a readable medium.
bool StationGereed(QChar letter);
// True when nothing can be written in the folder.
bool SchrijfBeveiligd(const QString& map);
bool WisAttributen(const QString& pad);
bool WisMapAttributen(const QString& map);
bool LeegMap(const QString& map, bool metSubmappen);
int StartBestand(const QString& bestand, const QString& map, const QString& parameters, int toonModus,
                 bool alsBeheerder, bool wacht);
void SpeelGeluid(const QString& naam);
void RegistreerInFirewall(const QString& naam, const QString& programma);
