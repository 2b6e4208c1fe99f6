#pragma once

#include <QString>

namespace Platform {
class IniBestand;
}

// The rules of the updater that need no window: which installed version may be updated, where
// the installation is, and how the settings are brought to the new version.
namespace Updaten {

inline const QString kNieuweVersie = QStringLiteral("3.05");
inline const QString kMinimaleVersie = QStringLiteral("1.00");

enum class VersieOordeel
{
    Bijwerken,  // at least 1.00 and older than 3.05
    AlNieuw,    // 3.05 or newer: nothing to do
    TeOud,      // older than 1.00
    Onleesbaar, // not a decimal number (missing or damaged "Versie")
};

// Compares the installed version with 3.05 and 1.00 as decimal numbers ("." as the separator).
VersieOordeel BeoordeelVersie(const QString& versie);

// "PrgRootDirectory" without one trailing backslash (internal form).
QString InstallatieMap(const QString& prgRootDirectory);

// Brings the section "KVQ Back-up" to the form of the new version for an installation that had
// versie (compared as text, character by character) and records the new version.
void MigreerInstellingen(Platform::IniBestand& instellingen, const QString& versie);

} // namespace Updaten
