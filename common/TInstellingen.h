#pragma once

#include "platform/IniBestand.h"

// The settings file "KVQProgs.ini" shared by the backup program and its updater, in the folder
// "KVQ Halvik BV" of the common application data (KVQ_COMMON_APPDATA overrides it).
class TInstellingen : public Platform::IniBestand
{
public:
    TInstellingen();
    // The settings folder itself, native; created on first use.
    static QString MapNatief();
};

inline const QString kSectieBackUp = QStringLiteral("KVQ Back-up");
inline const QString kSectieAlgemeen = QStringLiteral("KVQ Algemeen");

// The passwords of the set files and of the two index files of a store. A file written with one
// value cannot be read with another, so every writer and reader asks here.
inline const QString kSleutelSetWachtwoord = QStringLiteral("SetArchiefWachtwoord");
inline const QString kSleutelIndexWachtwoord = QStringLiteral("IndexArchiefWachtwoord");
QString SetArchiefWachtwoord();
QString IndexArchiefWachtwoord();

// The encryption of the archives a backup writes from now on: "AES256" (WinZip AES-256, strong; not
// read by unzip, older ZIP programs or the Windows program) or "Standaard" (the traditional ZIP
// cipher, which anyone holding an archive breaks). Without the key an existing installation keeps
// writing what the Windows program reads. Reading never depends on it: libzip opens both.
inline const QString kSleutelArchiefVersleuteling = QStringLiteral("ArchiefVersleuteling");
inline const QString kArchiefVersleutelingAES256 = QStringLiteral("AES256");
inline const QString kArchiefVersleutelingStandaard = QStringLiteral("Standaard");
bool ArchiefVersleutelingAES();
bool ZetArchiefVersleutelingAES(bool aes);
