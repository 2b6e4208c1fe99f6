#pragma once

#include "TCheckBoom.h"
#include "TSetOpties.h"

#include <QStringList>

// The file of a backup set: a ZIP archive in DataPad\BackUpSets with one encrypted entry named
// after the set, holding the set's lines (version 2 written; versions 1 and 2 read).
namespace BackUpSetBestand {

inline const QString kExtensie = QStringLiteral(".KVQBckSet");
inline const QString kEindeBlok = QStringLiteral("@000");
inline const QString kLeesFout = QStringLiteral("Fout bij het inlezen van de back-up set.");
inline const QString kBeschadigd =
    QStringLiteral("De back-up set is beschadigd en kan niet worden ingelezen.");

// DataPad + "\BackUpSets\" + naam + ".KVQBckSet".
QString SetBestand(const QString& naam);

// The lines of a set (version 2) for the given options and selection tree.
QStringList MaakSetRegels(const TSetOpties& opties, const TCheckBoom& boom);

// Writes the set; false when the archive could not be written (reason in fout).
bool SchrijfSet(const QString& naam, const TSetOpties& opties, const TCheckBoom& boom,
                QString* fout = nullptr);

enum class LeesUitslag
{
    Gelukt,
    LeesFout,
    Beschadigd,
};

// Applies the lines of a set to a freshly built selection tree and reads its options. On a
// damaged text the tree is rebuilt without selections and opties is left as it was. ftpKeuze:
// whether the FTP location can be chosen now.
LeesUitslag PasSetRegelsToe(const QStringList& regels, TCheckBoom& boom, TSetOpties& opties, bool ftpKeuze);

// Reads the set: rebuilds the tree, then extracts and applies the text; shows the warning of a
// failure. On a failure the tree holds no selection and opties keeps its values.
LeesUitslag LeesSet(const QString& naam, TCheckBoom& boom, TSetOpties& opties, bool ftpKeuze);

// Lines of a text ended by CR LF, LF or CR; the last line break opens no line of its own.
QStringList SplitsRegels(const QString& tekst);

} // namespace BackUpSetBestand
