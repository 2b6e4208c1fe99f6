#pragma once

#include "TStructuurKnoop.h"

#include <QSet>
#include <QString>
#include <QStringList>

// The structure file "DirStruct.KVQBckDat" of a server store: like the run index a ZIP archive
// with one encrypted entry "Data", whose lines list the stored tree. A folder line is
// "0001|D|name|0", a file line "0002|F|name|size", the last line "0000". Each folder's subfolders
// come first, each followed by its own content, then its files.

inline const QString kStructuurBestand = QStringLiteral("DirStruct.KVQBckDat");
inline const QString kStructuurEinde = QStringLiteral("0000");
inline const QString kStructuurOnleesbaar =
    QStringLiteral("Fout bij het inlezen van het structuurbestand van deze back-up.");

// A name that can stand in a structure line and later become one step of a path: not empty, not
// "." or "..", at most 253 characters (the reader looks at 254 from the name on, its closing "|"
// included), and without "|", "\", "/", ":" or control characters (":" would name a drive or a
// stream where the store is restored on Windows).
bool StructuurNaamGeldig(const QString& naam);

// The lines the remote walk collects; empty when the name is not valid (the walk reports such an
// item instead of storing it). niveau 1 is the content of the store folder.
QString StructuurMapRegel(int niveau, const QString& naam);
QString StructuurBestandRegel(int niveau, const QString& naam, qint64 grootte);

// Writes the collected lines followed by the end line "0000" as the entry "Data" of archief,
// encrypted as the run index is. On failure reden holds the ZIP component's message.
bool SchrijfStructuurBestand(const QString& archief, const QStringList& regels, QString& reden);

// Extracts the lines of a structure file; any failure gives kStructuurOnleesbaar.
bool LeesStructuurBestand(const QString& archief, QStringList& regels, QString& reden);

// Builds the tree the lines describe, as the restore side reads them level by level: a line that
// is not a folder or file line of the expected level ends that level, "0000" included, and
// whatever follows the end of the top level is ignored. With meerdereSchijven the top level holds
// only drive folders named by one letter A-Z. An item whose line is recognised but cannot be
// used (a name that fails StructuurNaamGeldig, no closing "|", a size that is not a whole number)
// is left out together with its content, and the line goes to afgewezen.
TStructuurKnoop LeesStructuur(const QStringList& regels, bool meerdereSchijven,
                              QStringList* afgewezen = nullptr);

// The restore side's reading of a structure file it downloaded (plain FTP, ZipCrypto: no
// integrity). The lines up to "0000" (all of them when it is missing) must each have the form
// "nnnn|D|name|n" or "nnnn|F|name|n" with a whole number, and the levels must nest as a run writes
// them; anything else is damage and answers false with an empty tree. Items whose name cannot be
// used are left out with their content; weggelaten counts the entries left out that way.
bool LeesServerStructuur(const QStringList& regels, bool meerdereSchijven, TStructuurKnoop& wortel,
                         int& weggelaten);

// Lays the entries of eerder under nieuw: an entry of nieuw stands, a folder of both takes the
// content of both, and what eerder alone holds is added unless its path ("map/naam", below the
// top node) is in weg. So the tree of a run that did not reach everything also lists what an
// earlier run stored and this one neither replaced nor removed.
void LegOver(TStructuurKnoop& nieuw, const TStructuurKnoop& eerder, const QSet<QString>& weg);

// The lines of a tree, ending in "0000". For a tree from LeesStructuur these are the lines the
// restore side can walk in step with a tree built from them: only usable items, in file order.
QStringList StructuurRegels(const TStructuurKnoop& wortel);
