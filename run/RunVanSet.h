#pragma once

#include "TRunOmschrijving.h"

#include <QString>

// A run description from a backup set file.
namespace RunVanSet {

// Whether naam can name a set at all: never a name that could leave the sets folder.
bool SetNaamGeldig(const QString& naam);
// Whether a set of that name exists.
bool Bestaat(const QString& naam);

// Reads the set naam into run: its selection (for a backup), its options after the rules the
// backup page applies, its store (local folder or the server) and password. ftpKeuze: whether the
// server can be chosen now (a backup to the server needs the credentials; a check or restore reads
// the set's own location whatever). False, with the message in melding, when there is no such set
// or it cannot be read.
bool Lees(const QString& naam, TRunOmschrijving& run, bool ftpKeuze, QString& melding);

// The rules of the backup page that tie the options together: the server always compresses at the
// highest level, uses the archive flag and removes non-originals; without compression there is no
// password, and without protection the password is empty.
void PasOptieRegelsToe(TSetOpties& opties);

} // namespace RunVanSet
