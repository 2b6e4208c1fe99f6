/*
 * Turns error codes and errno values into Dutch text for the user. Melding looks the code up in
 * codeTekst and, for a non-zero errno, appends the reason SysteemMelding gets from the platform
 * layer. IsWachtwoordFout sorts the codes instead, without making text. Nothing here keeps state,
 * so the functions can be called in any order.
 */
#include "ZipFouten.h"

#include "platform/Bestanden.h"

#include <zip.h>

namespace ZipFouten {

QString SysteemMelding(int systeemFout)
{
    return Platform::FoutTekst(systeemFout);
}

// One switch serves both ranges: libzip's codes and the component's own, which start at 100 and so
// cannot clash with a libzip case label. A new code in ZipFouten.h needs a case here, or it falls
// to the unknown-error text.
static QString codeTekst(int code)
{
    switch (code) {
    // Also covers libzip's ZIP_ER_OK, which is 0 too; a second label for it would not compile.
    case kGeen:
        return QStringLiteral("Geen fout");
    case ZIP_ER_MULTIDISK:
        return QStringLiteral("Archieven over meerdere schijven worden niet ondersteund");
    case ZIP_ER_RENAME:
        return QStringLiteral("Het tijdelijke bestand kon niet worden hernoemd");
    case ZIP_ER_CLOSE:
        return QStringLiteral("Het archief kon niet worden afgesloten");
    case ZIP_ER_SEEK:
        return QStringLiteral("Zoekfout in het bestand");
    case ZIP_ER_READ:
        return QStringLiteral("Leesfout");
    case ZIP_ER_WRITE:
        return QStringLiteral("Schrijffout");
    // Damage and a wrong password look alike here: the traditional cipher checks a password
    // against a single byte, so about 1 in 256 wrong ones passes and only the unpacked data shows
    // it.
    case ZIP_ER_CRC:
        return QStringLiteral("CRC-fout: het archief is beschadigd of het wachtwoord is onjuist");
    case ZIP_ER_ZIPCLOSED:
        return QStringLiteral("Het archief is gesloten");
    case ZIP_ER_NOENT:
        return QStringLiteral("Het bestand of item bestaat niet");
    case ZIP_ER_EXISTS:
        return QStringLiteral("Het bestand bestaat al");
    case ZIP_ER_OPEN:
        return QStringLiteral("Het bestand kon niet worden geopend");
    case ZIP_ER_TMPOPEN:
        return QStringLiteral("Het tijdelijke bestand kon niet worden aangemaakt");
    case ZIP_ER_ZLIB:
        return QStringLiteral(
            "Fout bij het (de)comprimeren: het archief is beschadigd of het wachtwoord is onjuist");
    case ZIP_ER_MEMORY:
        return QStringLiteral("Onvoldoende geheugen");
    case ZIP_ER_CHANGED:
        return QStringLiteral("Het item is gewijzigd");
    case ZIP_ER_COMPNOTSUPP:
        return QStringLiteral("Deze compressiemethode wordt niet ondersteund");
    case ZIP_ER_EOF:
        return QStringLiteral("Onverwacht einde van het bestand");
    case ZIP_ER_INVAL:
        return QStringLiteral("Ongeldige opdracht");
    case ZIP_ER_NOZIP:
        return QStringLiteral("Het bestand is geen ZIP-archief");
    case ZIP_ER_INTERNAL:
        return QStringLiteral("Interne fout van de ZIP-bibliotheek");
    case ZIP_ER_INCONS:
        return QStringLiteral("Het ZIP-archief is inconsistent");
    case ZIP_ER_REMOVE:
        return QStringLiteral("Het bestand kon niet worden verwijderd");
    case ZIP_ER_DELETED:
        return QStringLiteral("Het item is verwijderd");
    case ZIP_ER_ENCRNOTSUPP:
        return QStringLiteral("Deze versleutelingsmethode wordt niet ondersteund");
    case ZIP_ER_RDONLY:
        return QStringLiteral("Het archief is alleen-lezen");
    case ZIP_ER_NOPASSWD:
        return QStringLiteral("Er is geen wachtwoord opgegeven");
    case ZIP_ER_WRONGPASSWD:
        return QStringLiteral("Het wachtwoord is onjuist");
    // ZipBestandBron also gives this for a source command it does not handle.
    case ZIP_ER_OPNOTSUPP:
        return QStringLiteral("Deze bewerking wordt niet ondersteund");
    case ZIP_ER_INUSE:
        return QStringLiteral("De bron is in gebruik");
    case ZIP_ER_TELL:
        return QStringLiteral("Positiefout in het bestand");
    case ZIP_ER_COMPRESSED_DATA:
        return QStringLiteral("De gecomprimeerde gegevens zijn ongeldig: het archief is beschadigd of het "
                              "wachtwoord is onjuist");
    // Set by the source in ZipBestandBron when its afbreken callback returns true, with errno 0
    // because no system call failed.
    case ZIP_ER_CANCELLED:
        return QStringLiteral("De bewerking is afgebroken");
    case kGeenItems:
        return QStringLiteral("Het archief bevat geen bestand");
    case kMeerdereItems:
        return QStringLiteral("Het archief bevat meer dan één bestand");
    case kOnveiligeNaam:
        return QStringLiteral("Het archief bevat een naam die buiten de doelmap wijst");
    case kGeenBestandItem:
        return QStringLiteral("Het item in het archief is geen bestand");
    case kOngeldigPad:
        return QStringLiteral("Het pad verwijst niet naar een aanwezig station");
    case kGeenBronBestand:
        return QStringLiteral("Het bronbestand bestaat niet of is geen gewoon bestand");
    case kAndereNaam:
        return QStringLiteral("Het item in het archief heeft een andere naam dan het bestand");
    case kNietVersleuteld:
        return QStringLiteral("Het item in het archief is niet met een wachtwoord beveiligd");
    case kDoelBestaat:
        return QStringLiteral("Er staat op de bestemming (inmiddels) een bestand met deze naam");
    case kAfwijkend:
        return QStringLiteral("De inhoud van het item wijkt af van de lijst van bestanden van de back-up");
    case kTeGroot:
        return QStringLiteral("Het item in het archief pakt uit tot meer bytes dan het origineel had");
    // Reached by any code without a case, such as 111, so the text is never empty.
    default:
        return QStringLiteral("Onbekende fout");
    }
}

// CRC and decompression errors give false, although their texts mention the password, because
// damage causes them as well.
bool IsWachtwoordFout(int code)
{
    return code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD || code == kNietVersleuteld;
}

// Melding(ZIP_ER_OPEN, EACCES) gives "Het bestand kon niet worden geopend: " and then the system's
// reason. With errno 0 the text ends without a colon.
QString Melding(int code, int systeemFout)
{
    QString tekst = codeTekst(code);
    if (systeemFout != 0)
        tekst += QStringLiteral(": ") + SysteemMelding(systeemFout);
    return tekst;
}

} // namespace ZipFouten
