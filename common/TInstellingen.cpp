/*
 * Reads and writes the shared settings file. Each function opens its own TInstellingen, so a
 * changed setting is picked up at the next call without a restart.
 */
#include "TInstellingen.h"

#include "platform/Omgeving.h"

TInstellingen::TInstellingen() : Platform::IniBestand(Platform::InstellingenBestandNatief()) {}

QString TInstellingen::MapNatief()
{
    return Platform::BedrijfsMapNatief();
}

QString SetArchiefWachtwoord()
{
    return TInstellingen().LeesTekst(kSectieBackUp, kSleutelSetWachtwoord, QStringLiteral("TorvaQelm"));
}

QString IndexArchiefWachtwoord()
{
    return TInstellingen().LeesTekst(kSectieBackUp, kSleutelIndexWachtwoord, QStringLiteral("GandeWulp"));
}

bool ArchiefVersleutelingAES()
{
    // A hand-edited "AES-256" means what it says; anything unknown keeps the readable default.
    QString waarde = TInstellingen().LeesTekst(kSectieBackUp, kSleutelArchiefVersleuteling, QString());
    waarde.remove(QLatin1Char('-'));
    // " aes-256 " loses its hyphen and spaces and matches AES256 in either case. A missing key
    // gives an empty text and so false.
    return waarde.trimmed().compare(kArchiefVersleutelingAES256, Qt::CaseInsensitive) == 0;
}

bool ZetArchiefVersleutelingAES(bool aes)
{
    return TInstellingen().SchrijfTekst(kSectieBackUp, kSleutelArchiefVersleuteling,
                                        aes ? kArchiefVersleutelingAES256 : kArchiefVersleutelingStandaard);
}
